// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace snipwell {

// Tells whether the keyboard that a window of the program lost went only to a key grab on the
// root window (a hotkey's, held down and repeating), which gives it back when the grab ends,
// rather than to another window. It says nothing of where the keyboard went otherwise.
class GrabbedFocus {
public:
    virtual ~GrabbedFocus() = default;

    // From the grab's taking the keyboard until the grab gives it back or, during the grab, the
    // keyboard moves on to another window.
    virtual bool isHeldByGrab() const = 0;
    // The keyboard that a grab held moved on to another window before the grab ended.
    std::function<void()> onMovedOn;
};

} // namespace snipwell
