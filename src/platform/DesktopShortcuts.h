// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace snipwell {

// A shortcut the desktop itself runs: a name shown in the desktop's keyboard settings, the
// command it starts and the key combination in the desktop's own accelerator text.
struct DesktopShortcut {
    std::string name;
    std::string command;
    std::string binding;

    friend bool operator==(const DesktopShortcut&, const DesktopShortcut&) = default;
};

// The desktop's list of custom keyboard shortcuts, of which the program owns one entry; the
// user's own entries are left as they are.
class DesktopShortcuts {
public:
    virtual ~DesktopShortcuts() = default;

    // Whether the desktop keeps custom shortcuts that this backend can write.
    virtual bool isAvailable() const = 0;
    // Whether the program's entry is in the desktop's list (as written, or as the user has
    // changed it since); false where it cannot be read.
    virtual bool isListed() const = 0;
    // Adds the program's entry, or rewrites it where it is there; false when it could not.
    virtual bool put(const DesktopShortcut& shortcut) = 0;
    // Takes the program's entry out of the list and clears it; nothing to do is no failure.
    virtual bool remove() = 0;
};

} // namespace snipwell
