// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/PortalShortcutTrigger.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace snipwell {
namespace {

TEST(PortalShortcutTrigger, NamesModifiersInOrderThenTheUsKeysym) {
    struct Case {
        int keyCode;
        std::int64_t modifiers;
        std::optional<std::string> trigger;
    };
    const Case cases[] = {
        {VirtualKey::V, cmdKey | shiftKey, "SHIFT+LOGO+v"},
        {VirtualKey::B, shiftKey | cmdKey, "SHIFT+LOGO+b"},
        {VirtualKey::V, controlKey | optionKey | shiftKey | cmdKey, "CTRL+ALT+SHIFT+LOGO+v"},
        {VirtualKey::Digit1, controlKey, "CTRL+1"},
        {VirtualKey::Comma, cmdKey, "LOGO+comma"},
        {VirtualKey::Space, optionKey, "ALT+space"},
        {VirtualKey::F5, 0, "F5"},
        {VirtualKey::Return, controlKey, "CTRL+Return"},
        {VirtualKey::LeftArrow, cmdKey, "LOGO+Left"},
        // Bits beside the four modifiers (Caps Lock, stray ones) name nothing.
        {VirtualKey::V, cmdKey | 0x400 | 0x1, "LOGO+v"},
        // A code without a key on the keyboard has no trigger.
        {52, cmdKey, std::nullopt},
        {1000, cmdKey, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(portalShortcutTrigger(static_cast<std::uint32_t>(c.keyCode),
                                        static_cast<std::uint32_t>(c.modifiers)),
                  c.trigger)
            << c.keyCode << " " << c.modifiers;
    }
}

TEST(PortalShortcutTrigger, TellsWhetherADesktopsTriggerNamesTheHotkey) {
    struct Case {
        const char* trigger;
        int keyCode;
        std::int64_t modifiers;
        bool names;
    };
    const Case cases[] = {
        // Qt's names, as KDE's portal answers, and the XDG format, as asked.
        {"Meta+Shift+V", VirtualKey::V, cmdKey | shiftKey, true},
        {"SHIFT+LOGO+v", VirtualKey::V, cmdKey | shiftKey, true},
        {"Shift+Meta+v", VirtualKey::V, cmdKey | shiftKey, true},
        {"Super+Shift+V", VirtualKey::V, cmdKey | shiftKey, true},
        {"Ctrl+Alt+F5", VirtualKey::F5, controlKey | optionKey, true},
        {"Control+1", VirtualKey::Digit1, controlKey, true},
        {"Meta+,", VirtualKey::Comma, cmdKey, true},
        {"LOGO+comma", VirtualKey::Comma, cmdKey, true},
        {"Ctrl+Esc", VirtualKey::Escape, controlKey, true},
        {"Ctrl++", VirtualKey::KeypadPlus, controlKey, true},
        {"Ctrl++", VirtualKey::Equal, controlKey, false},
        // Caps Lock and stray bits are no modifiers of the trigger.
        {"Meta+V", VirtualKey::V, cmdKey | 0x400, true},
        // Another key, other modifiers, a modifier missing or extra.
        {"Meta+Shift+V", VirtualKey::B, cmdKey | shiftKey, false},
        {"Meta+V", VirtualKey::V, cmdKey | shiftKey, false},
        {"Meta+Shift+Alt+V", VirtualKey::V, cmdKey | shiftKey, false},
        {"Ctrl+Shift+V", VirtualKey::V, cmdKey | shiftKey, false},
        // What names no key at all.
        {"", VirtualKey::V, cmdKey, false},
        {"Hyper+V", VirtualKey::V, cmdKey, false},
        {"Meta+V", 1000, cmdKey, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(portalTriggerNames(c.trigger, static_cast<std::uint32_t>(c.keyCode),
                                     static_cast<std::uint32_t>(c.modifiers)),
                  c.names)
            << c.trigger << " " << c.keyCode << " " << c.modifiers;
    }
}

} // namespace
} // namespace snipwell
