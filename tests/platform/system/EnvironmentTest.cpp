// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/Environment.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using snipwell::testing::ScopedVariable;

// Checks how the data and config folders are worked out from HOME and the XDG variables, with the
// variables set for one case at a time by scoped objects; a case without a value leaves its
// variable unset. HOME is fixed first because the fallbacks are built from it.
TEST(Environment, DataAndConfigHomesFollowTheXdgVariablesAndFallBackBelowHome) {
    const ScopedVariable home("HOME", "/home/ada");
    struct Case {
        std::optional<std::string> value;
        std::string dataHome;
        std::string configHome;
    };
    // An empty or relative value counts as unset, so the last three rows expect the same
    // fallbacks.
    const Case cases[] = {
        {"/srv/xdg", "/srv/xdg", "/srv/xdg"},
        {std::nullopt, "/home/ada/.local/share", "/home/ada/.config"},
        {"", "/home/ada/.local/share", "/home/ada/.config"},
        {"relative/dir", "/home/ada/.local/share", "/home/ada/.config"},
    };
    for (const Case& c : cases) {
        const ScopedVariable data("XDG_DATA_HOME", c.value);
        const ScopedVariable config("XDG_CONFIG_HOME", c.value);
        EXPECT_EQ(snipwell::userDataHome(), c.dataHome) << c.value.value_or("(unset)");
        EXPECT_EQ(snipwell::userConfigHome(), c.configHome) << c.value.value_or("(unset)");
    }
}

TEST(Environment, DataDirsPutTheDataHomeFirstAndIgnoreRelativeEntries) {
    const ScopedVariable home("HOME", "/home/ada");
    struct Case {
        std::optional<std::string> dataHome;
        std::optional<std::string> dataDirs;
        std::vector<std::string> expected;
    };
    // Empty and relative parts are dropped: "/opt/share::/usr/share" leaves two folders and
    // "share:/opt/share" one. "share:other" leaves none, which brings back the two standard
    // folders, just as an unset variable does.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {"/home/ada/.local/share", "/usr/local/share", "/usr/share"}},
        {"/srv/xdg", "/opt/share::/usr/share", {"/srv/xdg", "/opt/share", "/usr/share"}},
        {"relative", "share:/opt/share", {"/home/ada/.local/share", "/opt/share"}},
        {"/srv/xdg", "share:other", {"/srv/xdg", "/usr/local/share", "/usr/share"}},
    };
    for (const Case& c : cases) {
        const ScopedVariable data("XDG_DATA_HOME", c.dataHome);
        const ScopedVariable dirs("XDG_DATA_DIRS", c.dataDirs);
        EXPECT_EQ(snipwell::userDataDirs(), c.expected) << c.dataDirs.value_or("(unset)");
    }
}

} // namespace
