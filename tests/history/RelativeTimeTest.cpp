// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/RelativeTime.h"

#include <gtest/gtest.h>

#include <chrono>

namespace snipwell {
namespace {

using namespace std::chrono_literals;

TEST(RelativeTime, PastDistancesUseTheLargestFittingUnitAbbreviated) {
    const TimePoint now = TimePoint{} + 1'700'000'000s;
    struct Case {
        std::chrono::seconds ago;
        const char* english;
    };
    // Distances are cut down, not rounded: 150 s is 2.5 minutes and reads 2, and 800 days are
    // about 2.2 years and read 2.
    const Case cases[] = {
        {1s, "1 sec. ago"},     {59s, "59 sec. ago"},    {60s, "1 min. ago"},
        {150s, "2 min. ago"},   {3h, "3 hr. ago"},       {26h, "1 day ago"},
        {8 * 24h, "1 wk. ago"}, {40 * 24h, "1 mo. ago"}, {800 * 24h, "2 yr. ago"},
    };
    for (const auto& [ago, english] : cases)
        EXPECT_EQ(relativeTimeText(now - ago, now, "en_US"), english) << ago.count();
    // Under a second: still in the past, as long as the copy is not exactly now.
    EXPECT_EQ(relativeTimeText(now - 400ms, now, "en_US"), "0 sec. ago");
    // A distance of exactly zero takes the future form.
    EXPECT_EQ(relativeTimeText(now, now, "en_US"), "in 0 sec.");
}

TEST(RelativeTime, FollowsTheLocale) {
    const TimePoint now = TimePoint{} + 1'700'000'000s;
    EXPECT_EQ(relativeTimeText(now - 5min, now, "zh_CN"), "5分钟前");
    EXPECT_EQ(relativeTimeText(now + 2h, now, "en_US"), "in 2 hr.");
}

} // namespace
} // namespace snipwell
