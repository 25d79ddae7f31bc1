// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SelectionSettling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace snipwell {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAreArray;
using Ms = std::chrono::milliseconds;
using TimePoint = SelectionSettling::TimePoint;

// Replays selection changes and button presses on a simulated clock to check when a selection is
// read. SelectionSettling is told of each change, names the time of its next look, and at that
// look decides from the button state whether to read. readsOf plays the part of the thread that
// drives it, so no test has to sleep. A script lists its times from a common start.
struct Script {
    // When the selection changed.
    std::vector<Ms> changes;
    // When a pointer button was held: [from, to).
    std::vector<std::pair<Ms, Ms>> held = {};
};

// Drives the rule as the capture thread does, on a clock of its own: it sleeps until the next
// change or the rule's next look, whichever comes first, and asks about the button only when it
// looks. Returns when the selection was read.
std::vector<Ms> readsOf(const Script& script, bool enabled = true) {
    SelectionSettling settling;
    settling.setEnabled(enabled);
    const TimePoint start{};
    // The end of a span is excluded: a button held until 1000 ms is up at 1000 ms.
    const auto isHeld = [&](Ms at) {
        return std::any_of(script.held.cbegin(), script.held.cend(),
                           [&](const auto& span) { return span.first <= at && at < span.second; });
    };
    std::vector<Ms> reads;
    std::size_t nextChange = 0;
    // The bound turns a rule that keeps asking for looks into a failed test instead of an endless
    // loop.
    for (int step = 0; step < 100000; ++step) {
        std::optional<Ms> look;
        if (auto when = settling.nextLook())
            look = std::chrono::duration_cast<Ms>(*when - start);
        const bool changesLeft = nextChange < script.changes.size();
        // Finished once no look is due and no change is left.
        if (!look && !changesLeft)
            return reads;
        // A change due at the same moment as a look goes first, so the look is then worked out
        // anew from that change.
        if (changesLeft && (!look || script.changes[nextChange] <= *look)) {
            settling.changed(start + script.changes[nextChange++]);
            continue;
        }
        // The time is the one the rule asked for, as if the thread woke exactly then.
        if (settling.look(start + *look, isHeld(*look)))
            reads.push_back(*look);
    }
    ADD_FAILURE() << "the rule never stopped asking to look";
    return reads;
}

// Both ends are included: steps of 100 ms from 0 to 1000 ms give eleven times.
std::vector<Ms> every(Ms step, Ms from, Ms to) {
    std::vector<Ms> times;
    for (Ms at = from; at <= to; at += step)
        times.push_back(at);
    return times;
}

TEST(SelectionSettlingTest, AChangeIsReadOnceItStopsChangingAndNoButtonIsHeld) {
    struct Case {
        const char* name;
        Script script;
        std::vector<Ms> reads;
    };
    // A read comes 450 ms after the last change, so changes 440 ms apart form one burst: 880 + 450
    // = 1330. While a button is held the expected times fit a new look every 100 ms. A release at
    // 1000 ms is missed at 950 and seen at 1050, and the 30 s limit, not reached at 29950, is
    // passed at 30050.
    const std::vector<Case> cases = {
        {"one change", {{0ms}}, {450ms}},
        {"a burst of changes, read once after the last", {every(100ms, 0ms, 1000ms)}, {1450ms}},
        {"changes 440 ms apart still count as one burst", {{0ms, 440ms, 880ms}}, {1330ms}},
        {"two selections apart are two reads", {{0ms, 2000ms}}, {450ms, 2450ms}},
        {"a held button defers the read until it is released", {{0ms}, {{0ms, 1000ms}}}, {1050ms}},
        {"a drag released before its last change settled",
         {every(50ms, 0ms, 3000ms), {{0ms, 3220ms}}},
         {3450ms}},
        {"a drag held on after its last change",
         {every(50ms, 0ms, 3000ms), {{0ms, 3720ms}}},
         {3750ms}},
        {"a button pressed after the selection settled does not undo the read",
         {{0ms}, {{500ms, 5000ms}}},
         {450ms}},
        {"a button held without a change reads nothing", {{}, {{0ms, 5000ms}}}, {}},
        {"a button that never comes up defers the read 30 s at most",
         {{0ms}, {{0ms, 1000s}}},
         {30050ms}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(readsOf(c.script), ElementsAreArray(c.reads));
    }
}

// Switching off drops the waiting change for good: after switching on again, even a look ten
// seconds later reads nothing until a new change comes.
TEST(SelectionSettlingTest, WhileOffNothingIsReadAndTurningItOffForgetsAWaitingChange) {
    EXPECT_THAT(readsOf({every(100ms, 0ms, 1000ms)}, false), ::testing::IsEmpty());

    SelectionSettling settling;
    settling.setEnabled(true);
    settling.changed(TimePoint{} + 0ms);
    ASSERT_TRUE(settling.isWaiting());
    settling.setEnabled(false);
    EXPECT_FALSE(settling.isWaiting());
    EXPECT_FALSE(settling.nextLook());
    settling.setEnabled(true);
    EXPECT_FALSE(settling.look(TimePoint{} + 10s, false));
}

// 449 ms is one short of the settle time. Such an early look leaves the change waiting, whereas
// cancel removes it and leaves no further look to ask for.
TEST(SelectionSettlingTest, ALookBeforeTheSettleTimeReadsNothingAndACancelledChangeIsNotRead) {
    SelectionSettling settling;
    settling.setEnabled(true);
    settling.changed(TimePoint{} + 0ms);
    EXPECT_FALSE(settling.look(TimePoint{} + 449ms, false));
    EXPECT_TRUE(settling.isWaiting());
    settling.cancel();
    EXPECT_FALSE(settling.look(TimePoint{} + 1s, false));
    EXPECT_FALSE(settling.nextLook());
}

} // namespace
} // namespace snipwell
