// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/VersionRules.h"

#include <gtest/gtest.h>

#include <string>

using snipwell::isRemoteVersion;

TEST(VersionRules, RemoteIsNewerOnlyWhenTheFirstDifferingComponentIsLarger) {
    struct Case {
        const char* remote;
        const char* local;
        bool newer;
    };
    const Case cases[] = {
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"1.2", "1.2.0", false},
        {"1.2.0", "1.2", false},
        {"1.2.1", "1.2", true},
        {"1.2", "1.2.1", false},
        {"1.4.2", "1.4.2", false},
        {"2.0", "10.0", false},
        {"1.0.10", "1.0.9", true},
        {"v2.0", "1.0", false},         // "v2" counts as 0
        {"1.2.3-beta", "1.2.2", false}, // "3-beta" counts as 0
        {"1.2.3-beta", "1.2.0", false}, // equal
        {"+2.0", "1.9", true},          // one leading plus sign is a number
        {"1.-1", "1.0", false},         // negative components are numbers
        {"1.0", "1.-1", true},
        {"++2.0", "1.0", false},
        {" 2.0", "1.0", false}, // no trimming
        {"2.0 ", "2.0", false},
        {"99999999999999999999.0", "1.0", false}, // overflow counts as 0
        {"9223372036854775807", "9223372036854775806", true},
        {"", "0.0.0", false},
        {"0.0.1", "", true},
        {"1..2", "1.0.1", true},  // empty middle component
        {"1.", "1.0", false},     // trailing empty component
        {"0.0.1", "0.0.0", true}, // any positive component beats the fallback
        {"0.0.0", "0.0.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.remote) + " vs " + c.local);
        EXPECT_EQ(isRemoteVersion(c.remote, c.local), c.newer);
    }
}

TEST(VersionRules, LocalVersionIsTheBuiltVersion) {
    EXPECT_EQ(snipwell::localVersionString(), SNIPWELL_VERSION);
}
