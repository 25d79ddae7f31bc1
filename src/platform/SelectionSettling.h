// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>

namespace snipwell {

// When to read a selection that may still be changing: the mouse selection (PRIMARY) while the
// user drags, during which toolkits take the selection again at every move, or keep it and let
// its contents grow. A change is read once no further change has been reported for
// `settleTime` and no pointer button is held; while a button is held the pointer is looked at
// again every `heldButtonRecheck`, for at most `heldButtonLimit` after the last change, so that
// a button held for some other reason (or one that never comes up) does not lose the
// selection. Pure logic: the caller reports the changes and the button, and sleeps until
// nextLook(). Off at first; while off, changes are ignored.
class SelectionSettling {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    static constexpr std::chrono::milliseconds settleTime{450};
    static constexpr std::chrono::milliseconds heldButtonRecheck{100};
    static constexpr std::chrono::milliseconds heldButtonLimit{30000};

    // Turning it off forgets a change that was waiting.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled; }

    // A change of the selection was reported at `now`; an earlier one still waiting is
    // superseded by it.
    void changed(TimePoint now);
    // The selection was cleared: nothing waits to be read.
    void cancel();

    // True while a change waits to be read.
    bool isWaiting() const { return lastChange.has_value(); }
    // When to look next (then call look()); nothing while no change waits.
    std::optional<TimePoint> nextLook() const;
    // True when the waiting change is to be read now, which ends its wait; false when it is not
    // due yet or a held button defers it (nextLook() then says when to look again).
    bool look(TimePoint now, bool buttonHeld);

private:
    bool enabled = false;
    std::optional<TimePoint> lastChange;
    std::optional<TimePoint> recheckAt;
};

} // namespace snipwell
