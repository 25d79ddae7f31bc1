// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11GrabbedFocus.h"

#include <gtest/gtest.h>
#include <xcb/xproto.h>

#include <vector>

namespace snipwell {
namespace {

// Replays focus events through a fresh X11GrabbedFocus for each table row and compares two
// results: whether a grab is said to hold the keyboard, and how often onMovedOn was called. The
// callback is set before the first event, so that no call is missed. The rows share a few named
// events and spell out those that occur once.
struct FocusEvent {
    int type;
    int mode;
    int detail;
};

// The root is an ancestor of the window, hence the detail ANCESTOR. The menu's row differs from
// this event in its detail alone, NONLINEAR, and must not count as held.
constexpr FocusEvent grabTakes{XCB_FOCUS_OUT, XCB_NOTIFY_MODE_GRAB, XCB_NOTIFY_DETAIL_ANCESTOR};
constexpr FocusEvent grabGivesBack{XCB_FOCUS_IN, XCB_NOTIFY_MODE_UNGRAB,
                                   XCB_NOTIFY_DETAIL_ANCESTOR};
// This mode marks a real change of focus while some grab is active. It counts as moving on after
// grabTakes only; the last row sends it alone and expects 0 calls.
constexpr FocusEvent movedWhileGrabbed{XCB_FOCUS_OUT, XCB_NOTIFY_MODE_WHILE_GRABBED,
                                       XCB_NOTIFY_DETAIL_NONLINEAR};
constexpr FocusEvent shownWhileGrabbed{XCB_FOCUS_IN, XCB_NOTIFY_MODE_WHILE_GRABBED,
                                       XCB_NOTIFY_DETAIL_NONLINEAR};

struct Case {
    const char* name;
    std::vector<FocusEvent> events;
    bool heldByGrab;
    int movedOn;
};

// The sequences the strip's window sees under XWayland and a window manager of X11.
TEST(X11GrabbedFocusTest, AGrabOnTheRootHoldsTheKeyboardUntilItGivesItBackOrItMovesOn) {
    const Case cases[] = {
        {"the hotkey's repeat activates the root's grab", {grabTakes}, true, 0},
        {"shown during the first press, then the repeat's grab",
         {shownWhileGrabbed, grabGivesBack, grabTakes},
         true,
         0},
        {"the key comes up: the grab gives the keyboard back",
         {grabTakes, grabGivesBack},
         false,
         0},
        {"another window takes the keyboard during the grab",
         {grabTakes, movedWhileGrabbed},
         false,
         1},
        {"events for the pointer only change nothing",
         {grabTakes,
          {XCB_FOCUS_IN, XCB_NOTIFY_MODE_WHILE_GRABBED, XCB_NOTIFY_DETAIL_POINTER},
          {XCB_FOCUS_OUT, XCB_NOTIFY_MODE_WHILE_GRABBED, XCB_NOTIFY_DETAIL_POINTER_ROOT}},
         true,
         0},
        {"a menu's grab on a window of its own holds nothing",
         {{XCB_FOCUS_OUT, XCB_NOTIFY_MODE_GRAB, XCB_NOTIFY_DETAIL_NONLINEAR}},
         false,
         0},
        {"a plain loss to another window",
         {{XCB_FOCUS_OUT, XCB_NOTIFY_MODE_NORMAL, XCB_NOTIFY_DETAIL_NONLINEAR}},
         false,
         0},
        {"a loss with no grab before it tells nothing", {movedWhileGrabbed}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        X11GrabbedFocus focus;
        int movedOn = 0;
        focus.onMovedOn = [&] { ++movedOn; };
        for (const FocusEvent& event : c.events)
            focus.focusEvent(event.type, event.mode, event.detail);
        // Read after the last event, so an earlier grabGivesBack does not cancel a grab that
        // follows it, as the second row shows.
        EXPECT_EQ(focus.isHeldByGrab(), c.heldByGrab);
        EXPECT_EQ(movedOn, c.movedOn);
    }
}

} // namespace
} // namespace snipwell
