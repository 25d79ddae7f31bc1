// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/WaylandSession.h"

#include <gtest/gtest.h>

namespace snipwell {
namespace {

// Checks that a session counts as Wayland when its type says so or a display name is set; a null
// or empty display name does not count.
TEST(WaylandSession, AWaylandSessionIsToldByEitherVariable) {
    EXPECT_TRUE(isWaylandSession("wayland", nullptr));
    EXPECT_TRUE(isWaylandSession(nullptr, "wayland-0"));
    EXPECT_TRUE(isWaylandSession("x11", "wayland-1"));
    EXPECT_FALSE(isWaylandSession("x11", nullptr));
    EXPECT_FALSE(isWaylandSession("tty", ""));
    EXPECT_FALSE(isWaylandSession(nullptr, nullptr));
}

} // namespace
} // namespace snipwell
