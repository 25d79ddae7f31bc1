// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/SwayFocusedApplication.h"

#include <gtest/gtest.h>

#include <vector>

namespace snipwell {
namespace {

// A tree as sway's GET_TREE gives it, cut to the fields read: an output with one workspace
// holding a tiled window and a floating one.
QByteArray tree(const char* tiled, const char* floating, bool workspaceFocused = false) {
    return QByteArray(R"({"type":"root","focused":false,"nodes":[{"type":"output","focused":false,
        "nodes":[{"type":"workspace","focused":)") +
           (workspaceFocused ? "true" : "false") + R"(,"nodes":[)" + tiled +
           R"(],"floating_nodes":[)" + floating + "]}]}]}";
}

TEST(SwayFocusedApplicationTest, TheFocusedNativeWindowsAppIdIsTheSource) {
    const char* editor = R"({"type":"con","focused":true,"app_id":"org.example.Editor",
        "shell":"xdg_shell","nodes":[]})";
    const char* unfocusedTerminal = R"({"type":"con","focused":false,"app_id":"foot",
        "shell":"xdg_shell","nodes":[]})";
    const char* focusedX11 = R"({"type":"con","focused":true,"app_id":null,"shell":"xwayland",
        "window_properties":{"class":"Gimp"},"nodes":[]})";
    struct Case {
        const char* name;
        QByteArray tree;
        std::optional<std::string> appId;
    };
    const std::vector<Case> cases{
        {"a tiled native window", tree(editor, ""), "org.example.Editor"},
        {"a floating native window",
         tree(unfocusedTerminal,
              R"({"type":"floating_con","focused":true,"app_id":"org.example.Float",
                "shell":"xdg_shell","nodes":[]})"),
         "org.example.Float"},
        // The X11 answer is the one to ask.
        {"an X11 window", tree(unfocusedTerminal, focusedX11), std::nullopt},
        {"an empty workspace", tree("", "", true), std::string()},
        {"no answer of sway's", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwayFocusedApplication::focusedAppId(c.tree), c.appId) << c.name;
}

} // namespace
} // namespace snipwell
