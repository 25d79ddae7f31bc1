// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SelectionSettling.h"

#include <algorithm>

namespace snipwell {

void SelectionSettling::setEnabled(bool on) {
    enabled = on;
    if (!on)
        cancel();
}

void SelectionSettling::changed(TimePoint now) {
    if (!enabled)
        return;
    lastChange = now;
    recheckAt.reset();
}

void SelectionSettling::cancel() {
    lastChange.reset();
    recheckAt.reset();
}

std::optional<SelectionSettling::TimePoint> SelectionSettling::nextLook() const {
    if (!lastChange)
        return std::nullopt;
    const TimePoint settled = *lastChange + settleTime;
    return recheckAt ? std::max(settled, *recheckAt) : settled;
}

bool SelectionSettling::look(TimePoint now, bool buttonHeld) {
    const auto due = nextLook();
    if (!due || now < *due)
        return false;
    // With a change at 0 ms and the button held, a look at 450 sets the recheck to 550; from 30000
    // on the button no longer counts.
    if (buttonHeld && now < *lastChange + heldButtonLimit) {
        recheckAt = now + heldButtonRecheck;
        return false;
    }
    cancel();
    return true;
}

} // namespace snipwell
