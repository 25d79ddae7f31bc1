// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GrabbedFocus.h"

#include <QAbstractNativeEventFilter>

namespace snipwell {

// The focus events of the program's X11 windows: a FocusOut of mode NotifyGrab toward the root
// window (an ancestor) is a key grab there taking the keyboard; a FocusIn ends it (NotifyUngrab:
// the grab gave the keyboard back), and so does a FocusOut of mode NotifyWhileGrabbed (the
// window manager gave the keyboard to another window during the grab). Under XWayland a held
// hotkey's every repeat activates the grab again. Outside an X11 session it holds nothing.
class X11GrabbedFocus final : public GrabbedFocus, private QAbstractNativeEventFilter {
public:
    // Watches the running Qt application's events, if any.
    X11GrabbedFocus();
    ~X11GrabbedFocus() override;

    bool isHeldByGrab() const override { return heldByGrab; }
    // One event of the program's X11 connection; for the filter and for tests.
    void focusEvent(int type, int mode, int detail);

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    bool heldByGrab = false;
    bool filterInstalled = false;
};

} // namespace snipwell
