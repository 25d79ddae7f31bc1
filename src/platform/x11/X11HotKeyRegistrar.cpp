// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11HotKeyRegistrar.h"

#include "platform/KeyTable.h"
#include "platform/x11/XcbHelpers.h"

#include <QCoreApplication>

#include <memory>
#include <type_traits>

#include <xcb/xcb.h>

namespace snipwell {

namespace {

// The header names the window and keycode types without xcb's own header.
static_assert(std::is_same_v<xcb_window_t, std::uint32_t>);
static_assert(std::is_same_v<xcb_keycode_t, std::uint8_t>);
// A grab another client holds is refused with BadAccess, passed on as the interface's "taken".
static_assert(XCB_ACCESS == HotKeyRegistrar::statusTaken);

constexpr std::uint16_t superMask = XCB_MOD_MASK_4;
constexpr std::uint16_t altMask = XCB_MOD_MASK_1;
constexpr std::uint16_t numLockMask = XCB_MOD_MASK_2;
constexpr std::uint16_t capsLockMask = XCB_MOD_MASK_LOCK;
constexpr std::uint16_t lockVariants[] = {0, numLockMask, capsLockMask, numLockMask | capsLockMask};
constexpr std::uint16_t keyModifierBits = 0xff;

std::uint16_t x11Modifiers(std::uint32_t carbon) {
    std::uint16_t mask = 0;
    if (carbon & cmdKey)
        mask |= superMask;
    if (carbon & shiftKey)
        mask |= XCB_MOD_MASK_SHIFT;
    if (carbon & optionKey)
        mask |= altMask;
    if (carbon & controlKey)
        mask |= XCB_MOD_MASK_CONTROL;
    return mask;
}

xcb_window_t firstRoot(xcb_connection_t* connection) {
    const xcb_window_t none = XCB_WINDOW_NONE;
    if (!connection)
        return none;
    const auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : none;
}

} // namespace

X11HotKeyRegistrar::X11HotKeyRegistrar()
    : X11HotKeyRegistrar(qtX11Connection(), firstRoot(qtX11Connection())) {}

X11HotKeyRegistrar::X11HotKeyRegistrar(xcb_connection_t* connection, std::uint32_t root)
    : connection(connection), root(root) {}

X11HotKeyRegistrar::~X11HotKeyRegistrar() {
    for (const auto& [handle, grabs] : hotKeys)
        ungrab(grabs);
    if (filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

HotKeyRegistrar::Status X11HotKeyRegistrar::installEventHandler(PressHandler onPress,
                                                                Handle& handler) {
    if (!connection || root == XCB_WINDOW_NONE || !QCoreApplication::instance())
        return statusNoDisplay;
    if (!filterInstalled) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        filterInstalled = true;
    }
    handler = nextHandle++;
    handlers.emplace(handler, std::move(onPress));
    return noErr;
}

HotKeyRegistrar::Status X11HotKeyRegistrar::registerEventHotKey(std::uint32_t keyCode,
                                                                std::uint32_t modifiers,
                                                                Handle& hotKey) {
    if (!connection)
        return statusNoDisplay;
    const auto keycode = x11KeycodeForVirtualKey(static_cast<int>(keyCode));
    if (!keycode || *keycode > 255)
        return statusUnknownKey;

    const std::uint16_t mask = x11Modifiers(modifiers);
    std::vector<Grab> grabs;
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint16_t variant : lockVariants) {
        const Grab grab{static_cast<xcb_keycode_t>(*keycode),
                        static_cast<std::uint16_t>(mask | variant)};
        cookies.push_back(xcb_grab_key_checked(connection, 0, root, grab.modifiers, grab.keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        grabs.push_back(grab);
    }
    Status status = noErr;
    for (const auto& cookie : cookies) {
        const auto error = owned(xcb_request_check(connection, cookie));
        if (error && status == noErr)
            status = error->error_code;
    }
    if (status != noErr) {
        // Releases the variants the server did grant, so that a refusal leaves nothing held.
        ungrab(grabs);
        return status;
    }
    hotKey = nextHandle++;
    hotKeys.emplace(hotKey, std::move(grabs));
    return noErr;
}

void X11HotKeyRegistrar::unregisterEventHotKey(Handle hotKey) {
    const auto found = hotKeys.find(hotKey);
    if (found == hotKeys.end())
        return;
    ungrab(found->second);
    hotKeys.erase(found);
    autoRepeat.reset();
}

void X11HotKeyRegistrar::removeEventHandler(Handle handler) {
    handlers.erase(handler);
    if (handlers.empty() && filterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        filterInstalled = false;
    }
}

void X11HotKeyRegistrar::ungrab(const std::vector<Grab>& grabs) {
    for (const Grab& grab : grabs)
        xcb_ungrab_key(connection, grab.keycode, root, grab.modifiers);
    xcb_flush(connection);
}

bool X11HotKeyRegistrar::matches(std::uint8_t keycode, std::uint16_t state) const {
    const std::uint16_t pressed = state & keyModifierBits;
    for (const auto& [handle, grabs] : hotKeys) {
        for (const Grab& grab : grabs) {
            if (grab.keycode == keycode && grab.modifiers == pressed)
                return true;
        }
    }
    return false;
}

bool X11HotKeyRegistrar::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto type = event->response_type & ~0x80;
    if (type == XCB_KEY_RELEASE) {
        const auto* release = static_cast<const xcb_key_release_event_t*>(message);
        if (release->event == root)
            autoRepeat.released(release->detail, release->time);
        return false;
    }
    if (type != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    if (press->event != root || !matches(press->detail, press->state))
        return false;
    if (autoRepeat.isNewPress(press->detail, press->time))
        deliverPress();
    return true;
}

void X11HotKeyRegistrar::deliverPress() {
    // A copy: a handler may remove itself (or others) while it runs.
    const auto current = handlers;
    for (const auto& [handle, handler] : current) {
        if (handler)
            handler();
    }
}

} // namespace snipwell
