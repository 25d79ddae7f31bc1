// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11GrabbedFocus.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

namespace snipwell {

// Keeps one flag from the focus events that Qt hands to the native filter, and calls onMovedOn
// when the keyboard leaves for another window while the flag is set. The filter only observes: it
// returns false throughout, so Qt still handles the events.
X11GrabbedFocus::X11GrabbedFocus() {
    if (QCoreApplication::instance() == nullptr)
        return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    filterInstalled = true;
}

X11GrabbedFocus::~X11GrabbedFocus() {
    if (filterInstalled && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11GrabbedFocus::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || message == nullptr)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client's SendEvent; without it the type compares
    // equal either way.
    const int type = event->response_type & ~0x80;
    if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT)
        return false;
    // A FocusIn and a FocusOut share their layout.
    const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
    focusEvent(type, focus->mode, focus->detail);
    return false;
}

void X11GrabbedFocus::focusEvent(int type, int mode, int detail) {
    // Sent only because the pointer is inside the window; the keyboard is elsewhere.
    if (detail == XCB_NOTIFY_DETAIL_POINTER || detail == XCB_NOTIFY_DETAIL_POINTER_ROOT ||
        detail == XCB_NOTIFY_DETAIL_NONE)
        return;
    if (type == XCB_FOCUS_OUT && mode == XCB_NOTIFY_MODE_GRAB) {
        heldByGrab = detail == XCB_NOTIFY_DETAIL_ANCESTOR;
        return;
    }
    // Cleared before the callback, so a handler that asks isHeldByGrab() gets false.
    // FocusOut/Grab/Ancestor and then FocusOut/WhileGrabbed calls onMovedOn; a FocusIn in second
    // place only clears the flag.
    const bool wasHeld = heldByGrab;
    heldByGrab = false;
    if (wasHeld && type == XCB_FOCUS_OUT && onMovedOn)
        onMovedOn();
}

} // namespace snipwell
