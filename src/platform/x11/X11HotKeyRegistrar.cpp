// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11HotKeyRegistrar.h"

#include "platform/KeyTable.h"
#include "platform/x11/XcbHelpers.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <type_traits>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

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
// The server compares a grab's modifiers exactly, so a grab of the bare combination would miss
// presses made while a lock is on. The variants add 0, 0x10, 0x02 and 0x12.
constexpr std::uint16_t lockVariants[] = {0, numLockMask, capsLockMask, numLockMask | capsLockMask};
// The higher bits of an event's state hold pointer buttons, among others: Super pressed with the
// left button down arrives as 0x140 and must compare as 0x40.
constexpr std::uint16_t keyModifierBits = 0xff;
// How often the state of a held grabbed key is read: well below the time between two taps.
constexpr int keyStatePollMs = 20;

// Command becomes Super and Option becomes Alt; other bits are dropped. Command with Shift gives
// 0x41, which the lock variants extend to 0x51, 0x43 and 0x53.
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

// The connection is borrowed and must still be open here, since the grabs are released through it.
// Without a connection no hot key could be registered, so the loop then has nothing to release.
X11HotKeyRegistrar::~X11HotKeyRegistrar() {
    stopWatchingKeyState();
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
    // Handlers and hot keys draw their handles from this one counter, which starts at 1.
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
    // The protocol's keycodes are one byte, and the cast below would turn 300 into 44, grabbing
    // another key.
    if (!keycode || *keycode > 255)
        return statusUnknownKey;

    const std::uint16_t mask = x11Modifiers(modifiers);
    std::vector<Grab> grabs;
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint16_t variant : lockVariants) {
        const Grab grab{static_cast<xcb_keycode_t>(*keycode),
                        static_cast<std::uint16_t>(mask | variant)};
        // The requests are sent together and checked afterwards, so a registration does not wait
        // for the server once per variant.
        cookies.push_back(xcb_grab_key_checked(connection, 0, root, grab.modifiers, grab.keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        grabs.push_back(grab);
    }
    Status status = noErr;
    // The remaining cookies are checked even after a failure, because xcb holds the error of a
    // checked request until it is collected. The first error becomes the status.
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
    // Done whichever hot key was removed, as the watched keycode is not compared with its grabs.
    stopWatchingKeyState();
    autoRepeat.reset();
}

void X11HotKeyRegistrar::removeEventHandler(Handle handler) {
    handlers.erase(handler);
    // The filter leaves with the last handler, and installEventHandler puts it back; the grabs in
    // hotKeys stay as they are.
    if (handlers.empty() && filterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        filterInstalled = false;
    }
}

void X11HotKeyRegistrar::ungrab(const std::vector<Grab>& grabs) {
    // Ungrabbing a combination this client does not hold has no effect, so a refused registration
    // can pass its whole list.
    for (const Grab& grab : grabs)
        xcb_ungrab_key(connection, grab.keycode, root, grab.modifiers);
    xcb_flush(connection);
}

// The lock bits are kept in the comparison because the stored grabs include them: Super with Num
// Lock arrives as 0x50 and meets that variant. A further modifier, such as 0x80, makes the match
// fail.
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
        // Wherever it is delivered: under XWayland the grab can end before the key comes up
        // (a window of ours that takes the keyboard gets the release instead of the root).
        const auto* release = static_cast<const xcb_key_release_event_t*>(message);
        autoRepeat.released(release->detail, release->time);
        if (release->detail == watchedKeycode)
            stopWatchingKeyState();
        return false;
    }
    if (type != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // A grabbed press is reported on the root window. Presses reported on other windows are
    // ordinary typing and go on to Qt.
    if (press->event != root || !matches(press->detail, press->state))
        return false;
    const bool isNew = autoRepeat.isNewPress(press->detail, press->time);
    // Comes before the delivery because a handler may unregister the hot key, which stops the
    // watching; started afterwards, it would run for a key no longer grabbed. Repeats pass here
    // too.
    watchKeyState(press->detail);
    if (isNew)
        deliverPress();
    return true;
}

void X11HotKeyRegistrar::watchKeyState(std::uint8_t keycode) {
    // Changing keys also discards the pending request: a keymap read before the new key went down
    // would show that key as up.
    if (keycode != watchedKeycode)
        stopWatchingKeyState();
    watchedKeycode = keycode;
    if (!keyStateTimer) {
        keyStateTimer = std::make_unique<QTimer>();
        keyStateTimer->setInterval(keyStatePollMs);
        QObject::connect(keyStateTimer.get(), &QTimer::timeout, [this] { pollKeyState(); });
    }
    // Starting an active QTimer begins its interval again, so repeats arriving faster than the
    // interval would keep putting off the tick.
    if (!keyStateTimer->isActive())
        keyStateTimer->start();
}

// Runs on each tick without blocking: it collects the previous keymap if it has arrived, then asks
// for the next one unless the key is up. At most one request is outstanding.
void X11HotKeyRegistrar::pollKeyState() {
    if (keyStateRequest) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (!xcb_poll_for_reply(connection, *keyStateRequest, &reply, &error))
            return; // Not answered yet: looked for again at the next tick.
        keyStateRequest.reset();
        std::free(error);
        const auto keymap = owned(static_cast<xcb_query_keymap_reply_t*>(reply));
        // The keymap has one bit per keycode: keycode 133 is bit 5 of byte 16.
        const bool down = keymap && (keymap->keys[watchedKeycode / 8] >> (watchedKeycode % 8)) & 1;
        // A failed query says nothing about the key, so the code falls through and asks again
        // instead of taking it as released.
        if (keymap && !down) {
            autoRepeat.seenUp(watchedKeycode);
            stopWatchingKeyState();
            return;
        }
    }
    keyStateRequest = xcb_query_keymap(connection).sequence;
    // Without the flush the request could wait in xcb's output buffer, and the following ticks
    // would find no reply.
    xcb_flush(connection);
}

void X11HotKeyRegistrar::stopWatchingKeyState() {
    if (keyStateTimer)
        keyStateTimer->stop();
    // Tells xcb to drop the reply when it comes; otherwise it would be kept for a caller that no
    // longer asks.
    if (keyStateRequest)
        xcb_discard_reply(connection, *keyStateRequest);
    keyStateRequest.reset();
    // X11 keycodes begin at 8, so 0 matches no release.
    watchedKeycode = 0;
}

void X11HotKeyRegistrar::deliverPress() {
    // A copy: a handler may remove itself (or others) while it runs.
    const auto current = handlers;
    // A handler removed by an earlier one is still called in this round, and one installed
    // meanwhile waits for the next press.
    for (const auto& [handle, handler] : current) {
        if (handler)
            handler();
    }
}

} // namespace snipwell
