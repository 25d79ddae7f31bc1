// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/PasteSettings.h"

#include "settings/Preferences.h"

namespace snipwell {

namespace {

// Translates the paste settings between stored values and program types; both directions of the
// key share these two texts, so what storedValue writes, pasteKeyFromStored recognises.
constexpr std::string_view shiftInsertValue = "shift+insert";
constexpr std::string_view controlVValue = "ctrl+v";

} // namespace

bool isPasteAfterPickOn(const SettingsStore& settings) {
    return settings.integer(Preferences::pasteAfterPick) != 0;
}

void setPasteAfterPick(SettingsStore& settings, bool on) {
    settings.setInteger(Preferences::pasteAfterPick, on ? 1 : 0);
}

// The comparison is exact: "ctrl+v" gives ControlV, while "Ctrl+V", like no text at all, gives
// ShiftInsert.
PasteKey pasteKeyFromStored(const std::optional<std::string>& stored) {
    return stored && *stored == controlVValue ? PasteKey::ControlV : PasteKey::ShiftInsert;
}

std::string_view storedValue(PasteKey key) {
    return key == PasteKey::ControlV ? controlVValue : shiftInsertValue;
}

PasteKey storedPasteKey(const SettingsStore& settings) {
    return pasteKeyFromStored(settings.string(Preferences::pasteKey));
}

} // namespace snipwell
