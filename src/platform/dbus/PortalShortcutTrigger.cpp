// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/PortalShortcutTrigger.h"

#include "platform/KeyTable.h"
#include "platform/VirtualKeys.h"

#include <memory>
#include <utility>

#include <xkbcommon/xkbcommon.h>

namespace snipwell {

namespace {

constexpr std::pair<std::int64_t, const char*> modifierNames[] = {
    {controlKey, "CTRL"},
    {optionKey, "ALT"},
    {shiftKey, "SHIFT"},
    {cmdKey, "LOGO"},
};

// The keysym the key produces without modifiers on the US layout, by name ("v", "F5", "comma").
std::optional<std::string> usKeysymName(unsigned x11Keycode) {
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), xkb_context_unref);
    if (!context)
        return std::nullopt;
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS),
        xkb_keymap_unref);
    if (!keymap)
        return std::nullopt;
    const xkb_keysym_t* symbols = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap.get(), x11Keycode, 0, 0, &symbols) < 1)
        return std::nullopt;
    char name[64];
    if (xkb_keysym_get_name(symbols[0], name, sizeof name) <= 0)
        return std::nullopt;
    return std::string(name);
}

} // namespace

std::optional<std::string> portalShortcutTrigger(std::uint32_t keyCode, std::uint32_t modifiers) {
    const auto x11Keycode = x11KeycodeForVirtualKey(static_cast<int>(keyCode));
    if (!x11Keycode)
        return std::nullopt;
    const auto key = usKeysymName(*x11Keycode);
    if (!key)
        return std::nullopt;
    std::string trigger;
    for (const auto& [mask, name] : modifierNames) {
        if (modifiers & mask)
            trigger += std::string(name) + "+";
    }
    return trigger + *key;
}

} // namespace snipwell
