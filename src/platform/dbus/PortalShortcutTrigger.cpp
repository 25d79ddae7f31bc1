// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/PortalShortcutTrigger.h"

#include "platform/KeyTable.h"
#include "platform/VirtualKeys.h"

#include <cctype>
#include <memory>
#include <utility>

#include <xkbcommon/xkbcommon.h>

namespace snipwell {

namespace {

// Converts a virtual key code and its modifier mask to the text of a desktop trigger, and checks
// whether such a text means a given hotkey. Both directions first map the key code to an X11
// keycode and look that up in a US keymap built for the purpose, so the user's active layout plays
// no part. Matching is done on lower-case text. A key that cannot be resolved gives no trigger and
// no match.
constexpr std::pair<std::int64_t, const char*> modifierNames[] = {
    {controlKey, "CTRL"},
    {optionKey, "ALT"},
    {shiftKey, "SHIFT"},
    {cmdKey, "LOGO"},
};

// The keysym the key produces without modifiers on the US layout.
std::optional<xkb_keysym_t> usKeysym(unsigned x11Keycode) {
    // The flag keeps the XKB_DEFAULT_* environment variables out of the names. The context and the
    // keymap are built anew on each call and released by their unique_ptrs.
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
    // Layout 0 at level 0 is the key without Shift. The symbols belong to the keymap, so the value
    // is copied out before the keymap goes; of several keysyms the first counts.
    if (xkb_keymap_key_get_syms_by_level(keymap.get(), x11Keycode, 0, 0, &symbols) < 1)
        return std::nullopt;
    return symbols[0];
}

// The keysym by name ("v", "F5", "comma").
std::optional<std::string> keysymName(xkb_keysym_t keysym) {
    char name[64];
    if (xkb_keysym_get_name(keysym, name, sizeof name) <= 0)
        return std::nullopt;
    return std::string(name);
}

std::optional<std::string> usKeysymName(unsigned x11Keycode) {
    const auto keysym = usKeysym(x11Keycode);
    return keysym ? keysymName(*keysym) : std::nullopt;
}

std::string lowered(std::string text) {
    // std::tolower is undefined for negative values, which the bytes of non-ASCII UTF-8 text are
    // where char is signed; hence the cast.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A modifier's mask by any of the names the trigger formats use, in lower case; 0 for none.
std::uint32_t modifierNamed(const std::string& name) {
    constexpr std::pair<const char*, std::int64_t> names[] = {
        {"ctrl", controlKey}, {"control", controlKey}, {"primary", controlKey}, {"alt", optionKey},
        {"shift", shiftKey},  {"logo", cmdKey},        {"meta", cmdKey},        {"super", cmdKey},
    };
    for (const auto& [text, mask] : names) {
        if (name == text)
            return static_cast<std::uint32_t>(mask);
    }
    return 0;
}

// Whether `name` (lower case) names the keysym: by its XKB name, the character it types, or
// the short name Qt gives some keys ("Esc", "PgUp").
bool namesKeysym(const std::string& name, xkb_keysym_t keysym) {
    constexpr std::pair<const char*, const char*> shortNames[] = {
        {"esc", "escape"}, {"pgup", "prior"}, {"pgdown", "next"},
        {"ins", "insert"}, {"del", "delete"},
    };
    const std::string full = lowered(keysymName(keysym).value_or(""));
    if (name == full)
        return true;
    for (const auto& [shortName, longName] : shortNames) {
        if (name == shortName && full == longName)
            return true;
    }
    char typed[8];
    // The returned length includes the closing NUL, so a keysym that types something gives at
    // least 2: comma gives 2, and "," matches. Keys that type nothing give 0.
    return xkb_keysym_to_utf8(keysym, typed, sizeof typed) > 1 && name == lowered(typed);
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
    // The table's order fixes the order in the text, whatever the mask: Alt and Shift with F5 give
    // "ALT+SHIFT+F5". Bits without a row are dropped.
    for (const auto& [mask, name] : modifierNames) {
        if (modifiers & mask)
            trigger += std::string(name) + "+";
    }
    return trigger + *key;
}

bool portalTriggerNames(const std::string& trigger, std::uint32_t keyCode,
                        std::uint32_t modifiers) {
    // The key is what follows the last "+" that is not the trigger's last character ("Ctrl++").
    const std::size_t split =
        trigger.size() < 2 ? std::string::npos : trigger.rfind('+', trigger.size() - 2);
    const std::string key =
        lowered(split == std::string::npos ? trigger : trigger.substr(split + 1));
    std::uint32_t named = 0;
    // "Ctrl+Alt+F5" has its split at 8: the rounds start at 0 and 5, read "Ctrl" and "Alt", and
    // the next start, 9, ends the loop. The split is itself a "+", so find() succeeds in each
    // round. Without a split there are no modifiers to read.
    for (std::size_t start = 0; split != std::string::npos && start <= split;) {
        const std::size_t end = trigger.find('+', start);
        const std::uint32_t mask = modifierNamed(lowered(trigger.substr(start, end - start)));
        if (mask == 0)
            return false;
        // Collecting bits makes order and repeats irrelevant, and "Meta" and "Super" count as the
        // same modifier.
        named |= mask;
        start = end + 1;
    }
    constexpr std::uint32_t fourModifiers = controlKey | optionKey | shiftKey | cmdKey;
    const auto x11Keycode = x11KeycodeForVirtualKey(static_cast<int>(keyCode));
    const auto keysym = x11Keycode ? usKeysym(*x11Keycode) : std::nullopt;
    // The modifiers must agree exactly, so one too many fails like one too few. Other bits of the
    // hotkey are masked out first, since no modifier name stands for them.
    return keysym && named == (modifiers & fourModifiers) && namesKeysym(key, *keysym);
}

} // namespace snipwell
