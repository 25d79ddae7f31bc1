// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopShortcuts.h"

#include <optional>
#include <vector>

namespace snipwell::testing {

// Holds the one entry it is given, and records each put and remove in order.
class FakeDesktopShortcuts final : public DesktopShortcuts {
public:
    bool isAvailable() const override { return available; }
    bool isListed() const override { return entry.has_value(); }
    bool put(const DesktopShortcut& shortcut) override {
        puts.push_back(shortcut);
        entry = shortcut;
        return true;
    }
    bool remove() override {
        ++removes;
        entry.reset();
        return true;
    }

    bool available = true;
    std::optional<DesktopShortcut> entry;
    std::vector<DesktopShortcut> puts;
    int removes = 0;
};

} // namespace snipwell::testing
