// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/Placement.h"

#include <gtest/gtest.h>

namespace snipwell {
namespace {

TEST(Placement, StripHugsTheBottomOfTheAreaAtMostFortyTwoPercentHigh) {
    struct Case {
        ScreenRect area;
        ScreenRect expected;
    };
    const Case cases[] = {
        // 0.42 × 805 = 338.1, below the 440 cap.
        {{0, 25, 1440, 805}, {0, 830 - 338.1, 1440, 338.1}},
        // 0.42 × 1200 = 504, capped at 440.
        {{0, 0, 1920, 1200}, {0, 760, 1920, 440}},
        // A second screen to the right, under a 30-high panel.
        {{1920, 30, 1280, 994}, {1920, 1024 - 417.48, 1280, 417.48}},
    };
    for (const auto& [area, expected] : cases) {
        const ScreenRect frame = historyWindowFrame(area);
        EXPECT_DOUBLE_EQ(frame.x, expected.x);
        EXPECT_NEAR(frame.y, expected.y, 1e-9);
        EXPECT_DOUBLE_EQ(frame.width, expected.width);
        EXPECT_NEAR(frame.height, expected.height, 1e-9);
        EXPECT_NEAR(frame.bottom(), area.bottom(), 1e-9);
    }
}

TEST(Placement, ScreenUnderThePointerWinsThenPrimaryThenFirst) {
    const std::vector<ScreenGeometry> screens = {
        {{0, 0, 1440, 900}, {0, 0, 1440, 870}},
        {{1440, 0, 1920, 1080}, {1440, 0, 1920, 1050}},
    };
    struct Case {
        ScreenPoint pointer;
        std::optional<std::size_t> primary;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {{100, 100}, 1, 0},
        {{2000, 500}, 0, 1},
        // The seam belongs to the screen on its right.
        {{1440, 10}, 0, 1},
        // Off every frame: the primary screen, else the first.
        {{5000, 5000}, 1, 1},
        {{-1, -1}, std::nullopt, 0},
        {{-1, -1}, 7, 0},
    };
    for (const auto& [pointer, primary, expected] : cases)
        EXPECT_EQ(currentScreen(pointer, screens, primary), expected)
            << pointer.x << "," << pointer.y;
    EXPECT_EQ(currentScreen({0, 0}, {}, 0), std::nullopt);
}

} // namespace
} // namespace snipwell
