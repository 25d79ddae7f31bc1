// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/HotKeyRegistrar.h"
#include "platform/x11/X11AutoRepeat.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
struct xcb_connection_t;

namespace snipwell {

// The hot-key service on X11: a registration is a passive grab of the key on the root window,
// once for the combination and once for each of its variants with Num Lock and Caps Lock held;
// the installed handlers see the grabbed presses through a native event filter.
//
// Statuses besides noErr: the X11 error code of a grab the server refused (10, BadAccess, when
// another client already holds the combination: statusTaken), statusNoDisplay when the program does
// not run on an X11 connection, statusUnknownKey when the key code has no X11 keycode.
class X11HotKeyRegistrar final : public HotKeyRegistrar, private QAbstractNativeEventFilter {
public:
    static constexpr Status statusNoDisplay = -1;
    static constexpr Status statusUnknownKey = -50;

    // The connection and root window of the running Qt application (nothing on other platforms).
    X11HotKeyRegistrar();
    X11HotKeyRegistrar(xcb_connection_t* connection, std::uint32_t root);
    ~X11HotKeyRegistrar() override;

    Status installEventHandler(PressHandler onPress, Handle& handler) override;
    Status registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                               Handle& hotKey) override;
    void unregisterEventHotKey(Handle hotKey) override;
    void removeEventHandler(Handle handler) override;

private:
    struct Grab {
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool matches(std::uint8_t keycode, std::uint16_t state) const;
    void ungrab(const std::vector<Grab>& grabs);
    void deliverPress();
    void watchKeyState(std::uint8_t keycode);
    void pollKeyState();
    void stopWatchingKeyState();

    xcb_connection_t* connection = nullptr;
    // An xcb window; 0 (XCB_WINDOW_NONE) for none.
    std::uint32_t root = 0;
    std::map<Handle, PressHandler> handlers;
    std::map<Handle, std::vector<Grab>> hotKeys;
    Handle nextHandle = 1;
    bool filterInstalled = false;
    // So that a held-down hotkey counts as one press, not as a press per repeat.
    X11AutoRepeat autoRepeat;
    // While a grabbed key is down, its state is read from the server in turn (a request, then
    // its reply at a later tick), so that a release sent to another client is noticed too.
    std::unique_ptr<QTimer> keyStateTimer;
    std::uint8_t watchedKeycode = 0;
    // The sequence number of the keymap request awaiting its reply.
    std::optional<unsigned int> keyStateRequest;
};

} // namespace snipwell
