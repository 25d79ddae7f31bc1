// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace snipwell {

// Tells what a selection held when a data-control device was bound (not a copy) from the
// changes after it. A compositor may report that state right after binding (wlroots does, also
// for an empty clipboard) or say nothing (KWin, for an empty clipboard), so it is not "the first
// selection event": it is every selection event that arrives before the answer to a round trip
// asked for right after binding. An empty selection is never a copy.
class DataControlStartState final {
public:
    // The answer to the round trip asked for after binding has arrived.
    void roundTripAnswered() { answered = true; }
    // Whether a selection event, arriving now, reports a new copy.
    bool isCopy(bool hasOffer) const { return answered && hasOffer; }

private:
    bool answered = false;
};

} // namespace snipwell
