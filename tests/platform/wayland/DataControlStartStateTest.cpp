// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/DataControlStartState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snipwell {
namespace {

// A compositor's events after binding: 'o' a selection with an offer, '0' an empty selection,
// '|' the answer to the round trip. The result lists, per selection, whether it is a copy.
std::vector<bool> copiesAmong(const std::string& events) {
    DataControlStartState state;
    std::vector<bool> copies;
    for (const char event : events) {
        if (event == '|')
            state.roundTripAnswered();
        else
            copies.push_back(state.isCopy(event == 'o'));
    }
    return copies;
}

TEST(DataControlStartState, SelectionsBeforeTheRoundTripAreTheStartStateAndLaterOnesCopies) {
    struct Case {
        const char* compositor;
        std::string events;
        std::vector<bool> copies;
    };
    const std::vector<Case> cases{
        {"wlroots, a text held at start", "o|o", {false, true}},
        {"wlroots, empty at start", "0|o", {false, true}},
        // The first event is already the user's first copy.
        {"KWin, empty at start", "|o", {true}},
        {"KWin, empty at start, two copies", "|oo", {true, true}},
        {"the clipboard emptied after the start", "o|0o", {false, false, true}},
        {"two reports of the start state", "oo|", {false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(copiesAmong(c.events), c.copies) << c.compositor;
}

} // namespace
} // namespace snipwell
