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

} // namespace
} // namespace snipwell
