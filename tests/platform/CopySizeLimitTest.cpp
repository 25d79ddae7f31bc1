// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CopySizeLimit.h"

#include <gtest/gtest.h>

#include <string>

namespace snipwell {
namespace {

// Checks the limit on how much text a copy may bring in and how sizes are worded. An environment
// value counts only if it is a whole positive number below the built-in bound.
TEST(CopySizeLimit, TheEnvironmentOnlyLowersTheBoundOfARead) {
    const struct {
        const char* value;
        std::size_t bound;
    } cases[] = {
        {nullptr, largestRecordedText},
        {"1048576", 1048576},
        {"1", 1},
        {"268435456", largestRecordedText},
        {"268435457", largestRecordedText},
        {"0", largestRecordedText},
        {"-5", largestRecordedText},
        {"1 MiB", largestRecordedText},
        {"", largestRecordedText},
    };
    // A null pointer must not be streamed as text, hence the substitute for the unset case.
    for (const auto& [value, bound] : cases)
        EXPECT_EQ(largestReadBytes(value), bound) << (value ? value : "(unset)");
}

// A unit is used only if it divides the size exactly: 65536 is "64 KiB", but one byte over 1 MiB
// is given in bytes.
TEST(CopySizeLimit, ASizeIsNamedInTheLargestWholeUnit) {
    EXPECT_EQ(byteSizeText(largestRecordedText), "256 MiB");
    EXPECT_EQ(byteSizeText(std::size_t{1} << 20), "1 MiB");
    EXPECT_EQ(byteSizeText(64 * 1024), "64 KiB");
    EXPECT_EQ(byteSizeText((std::size_t{1} << 20) + 1), "1048577 bytes");
    EXPECT_EQ(byteSizeText(1000), "1000 bytes");
}

} // namespace
} // namespace snipwell
