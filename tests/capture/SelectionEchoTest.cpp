// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/SelectionEcho.h"

#include <gtest/gtest.h>

namespace snipwell {
namespace {

using namespace std::chrono_literals;
using TimePoint = SelectionEcho::TimePoint;

// Checks when SelectionEcho takes a text for the echo of the one recorded before it. Each case
// records "a" at a start time and then asks about a second text, selection and delay; the other
// test puts a record without text in between.
TEST(SelectionEchoTest, OnlyTheSameTextThroughTheOtherSelectionWithinTheMomentIsAnEcho) {
    const TimePoint start{};
    struct Case {
        const char* name;
        Selection first;
        Selection second;
        std::string text;
        std::chrono::milliseconds later;
        bool echo;
    };
    // The limit itself still counts: 5 s is an echo, 5001 ms is not.
    const std::vector<Case> cases = {
        {"selected, then copied", Selection::Primary, Selection::Clipboard, "a", 1s, true},
        {"copied, then selected", Selection::Clipboard, Selection::Primary, "a", 1s, true},
        {"at the end of the moment", Selection::Primary, Selection::Clipboard, "a", 5s, true},
        {"after the moment", Selection::Primary, Selection::Clipboard, "a", 5001ms, false},
        {"selected twice", Selection::Primary, Selection::Primary, "a", 1s, false},
        {"copied twice", Selection::Clipboard, Selection::Clipboard, "a", 1s, false},
        {"another text", Selection::Primary, Selection::Clipboard, "b", 1s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionEcho echo;
        echo.recorded(c.first, "a", start);
        EXPECT_EQ(echo.isEcho(c.second, c.text, start + c.later), c.echo);
    }
}

TEST(SelectionEchoTest, AnImageOrFilesInBetweenEndTheEcho) {
    SelectionEcho echo;
    // With nothing recorded yet, no text is an echo.
    EXPECT_FALSE(echo.isEcho(Selection::Clipboard, "a", TimePoint{}));
    echo.recorded(Selection::Primary, "a", TimePoint{});
    echo.recorded(Selection::Clipboard, std::nullopt, TimePoint{} + 1s);
    // Two seconds after "a" in Primary this would be an echo, had the record without text not
    // replaced it.
    EXPECT_FALSE(echo.isEcho(Selection::Clipboard, "a", TimePoint{} + 2s));
    // The record without text must not pass for an empty text either, though the selection differs
    // and only 1 s has gone by.
    EXPECT_FALSE(echo.isEcho(Selection::Primary, "", TimePoint{} + 2s));
}

} // namespace
} // namespace snipwell
