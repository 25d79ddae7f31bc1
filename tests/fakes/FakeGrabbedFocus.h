// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GrabbedFocus.h"

namespace snipwell::testing {

// Says what the test sets; moveOn() plays the keyboard moving to another window during a grab.
class FakeGrabbedFocus final : public GrabbedFocus {
public:
    bool isHeldByGrab() const override { return heldByGrab; }

    void moveOn() {
        heldByGrab = false;
        if (onMovedOn)
            onMovedOn();
    }

    bool heldByGrab = false;
};

} // namespace snipwell::testing
