// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PasteKeystroke.h"
#include "platform/SettingsStore.h"

#include <optional>
#include <string>
#include <string_view>

namespace snipwell {

// On while the "pasteAfterPick" setting is a non-zero number; off by default.
bool isPasteAfterPickOn(const SettingsStore& settings);
void setPasteAfterPick(SettingsStore& settings, bool on);

// The stored text of the paste key, and back: an unset or unknown text is Shift+Insert.
PasteKey pasteKeyFromStored(const std::optional<std::string>& stored);
std::string_view storedValue(PasteKey key);
PasteKey storedPasteKey(const SettingsStore& settings);

} // namespace snipwell
