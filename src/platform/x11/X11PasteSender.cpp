// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11PasteSender.h"

#include "Utils/Log.h"
#include "platform/x11/X11ActiveWindow.h"
#include "platform/x11/XcbHelpers.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <memory>
#include <string>
#include <thread>

namespace snipwell {

namespace {

// Brings a remembered window back to the front and sends it a paste shortcut through XTEST.
// pasteInto() drives the run: connect, check the window's identity, offer the pick as the mouse
// selection if asked to, then let send() activate the window, wait for free modifier keys and
// press the key. One X connection is shared with the primary offer, which therefore has to go
// before the connection does. The waits go through waitUntil(), which keeps answering selection
// requests and gives up once stopping() says yes.
constexpr Log log("PasteAfterPick");

// Keysyms of the keys a paste presses (X11's keysymdef.h).
constexpr std::uint32_t keysymInsert = 0xff63;
constexpr std::uint32_t keysymShiftLeft = 0xffe1;
constexpr std::uint32_t keysymControlLeft = 0xffe3;
constexpr std::uint32_t keysymLowerV = 0x0076;

// A pager's request, which window managers honour without focus stealing prevention.
constexpr std::uint32_t sourceIndicationPager = 2;

constexpr auto pollInterval = std::chrono::milliseconds(10);

} // namespace

// Makes no connection yet; the first pasteInto() does. stopping has to be callable, while an empty
// hasNextPaste is allowed.
X11PasteSender::X11PasteSender(std::function<bool()> stopping, std::function<bool()> hasNextPaste)
    : stopping(std::move(stopping)), hasNextPaste(std::move(hasNextPaste)) {}

X11PasteSender::~X11PasteSender() {
    // The offer's destructor still sends requests over the connection, so it runs before the
    // disconnect.
    primaryOffer.reset();
    if (connection)
        xcb_disconnect(connection);
}

int X11PasteSender::descriptor() const {
    if (!connection || xcb_connection_has_error(connection) != 0)
        return -1;
    return xcb_get_file_descriptor(connection);
}

void X11PasteSender::serve() {
    if (primaryOffer)
        primaryOffer->serve();
}

void X11PasteSender::pasteInto(const X11ActiveWindow::Identity& target, PasteKey key,
                               const PrimaryPick& primary) {
    if (!connect()) {
        log.info("Cannot reach the X server — nothing pasted.");
        return;
    }
    if (!isSameWindow(target)) {
        log.info("The previous window is gone — nothing pasted.");
        return;
    }
    if (!primary.isOffered) {
        send(target.window, key);
        return;
    }
    if (!primaryOffer)
        primaryOffer = std::make_unique<X11PrimaryOffer>(connection, stopping);
    // Without the offer the key still goes out, since a target that pastes from the clipboard does
    // not need it.
    if (!primaryOffer->offer(primary.text, target.process)) {
        send(target.window, key);
        return;
    }
    // The key only starts the paste: the target asks for the text afterwards, so the pick stays up
    // until it is read, another paste is queued or the deadline passes.
    if (send(target.window, key))
        waitUntil(selectionDeadline, [&] {
            return primaryOffer->hasServedPick() || (hasNextPaste && hasNextPaste());
        });
    primaryOffer->giveBack();
}

// True only when the key was sent. XTEST input goes to whatever has the focus, so the window has
// to be active before the key.
bool X11PasteSender::send(std::uint32_t window, PasteKey key) {
    activate(window);
    if (!waitUntil(activationDeadline, [&] { return isActive(window); })) {
        log.info("The previous window did not become active — nothing pasted.");
        return false;
    }
    if (!waitUntil(modifierDeadline, [&] { return heldModifierKeys().empty(); })) {
        // waitUntil() is false for a timeout and for stopping alike; only a timeout goes on to
        // release keys.
        if (stopping())
            return false;
        releaseKeys(heldModifierKeys());
        log.info("Modifier keys still held — released them before the paste key.");
    }
    if (!sendKey(key))
        return false;
    log.info("Sent " + std::string(pasteKeyName(key)) + " to the previous window");
    return true;
}

bool X11PasteSender::connect() {
    if (connection && xcb_connection_has_error(connection) == 0)
        return true;
    // The offer's window lives on the old connection, so it is dropped first; a later paste makes
    // a new one.
    primaryOffer.reset();
    if (connection)
        xcb_disconnect(connection);
    // The display Qt opened: DISPLAY names it.
    connection = xcb_connect(nullptr, nullptr);
    // xcb_connect() returns an object even on failure, which stays in the member so that the next
    // connect() or the destructor frees it.
    if (xcb_connection_has_error(connection) != 0)
        return false;
    root = X11ActiveWindow::rootWindow(connection);
    activeWindowAtom = internAtom(connection, "_NET_ACTIVE_WINDOW", AtomLookup::OnlyIfExists);
    return root != XCB_WINDOW_NONE;
}

// The window is on screen and made by the same client process, with the same class, as when
// it was remembered: not a newer application's window that the X server gave the same id.
bool X11PasteSender::isSameWindow(const X11ActiveWindow::Identity& target) {
    // A closed window gives an error instead of attributes, so the reply is null.
    auto reply = owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, target.window), nullptr));
    if (!reply || reply->map_state != XCB_MAP_STATE_VIEWABLE)
        return false;
    return X11ActiveWindow::identify(connection, target.window) == target;
}

void X11PasteSender::activate(std::uint32_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = activeWindowAtom;
    message.data.data32[0] = sourceIndicationPager;
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = XCB_WINDOW_NONE;
    // The message names the target window but goes to the root window, with the event masks that
    // window managers select there.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

bool X11PasteSender::isActive(std::uint32_t window) {
    return X11ActiveWindow::read(connection, activeWindowAtom) == window;
}

// Matches the keys that are down against the keycodes that act as modifiers; a lock that is merely
// on does not count. If either query fails the list is empty, which send() takes as nothing held.
std::vector<std::uint8_t> X11PasteSender::heldModifierKeys() {
    std::vector<std::uint8_t> held;
    auto keys = owned(xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr));
    auto modifiers = owned(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!keys || !modifiers)
        return held;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int count = xcb_get_modifier_mapping_keycodes_length(modifiers.get());
    for (int i = 0; i < count; ++i) {
        const std::uint8_t code = codes[i];
        // The key map has one bit per keycode: 37 is bit 5 of byte 4. Keycode 0 marks an unused
        // slot of the modifier table.
        const bool down = (keys->keys[code / 8] >> (code % 8)) & 1;
        if (code != 0 && down)
            held.push_back(code);
    }
    return held;
}

void X11PasteSender::releaseKeys(const std::vector<std::uint8_t>& keycodes) {
    for (const std::uint8_t code : keycodes)
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0,
                            0, 0);
    sync();
}

// The first keycode whose unshifted keysym is `keysym` in the keyboard's layout as it stands.
std::optional<std::uint8_t> X11PasteSender::keycodeFor(std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int first = setup->min_keycode;
    // Keycodes 8 to 255, for example, give a count of 248, which fits the request's one-byte
    // field.
    const int count = setup->max_keycode - first + 1;
    auto reply = owned(xcb_get_keyboard_mapping_reply(
        connection,
        xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    if (!reply || reply->keysyms_per_keycode == 0)
        return std::nullopt;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perKeycode = reply->keysyms_per_keycode;
    for (int i = 0; i < count; ++i) {
        // Each keycode has perKeycode entries, the unshifted one first. With 7 entries each and a
        // first keycode of 8, i = 10 reads entry 70 and stands for keycode 18.
        if (keysyms[static_cast<std::ptrdiff_t>(i) * perKeycode] == keysym)
            return static_cast<std::uint8_t>(first + i);
    }
    return std::nullopt;
}

bool X11PasteSender::sendKey(PasteKey key) {
    const bool controlV = key == PasteKey::ControlV;
    // Both keycodes are looked up before anything is pressed, so a layout without one of them
    // cannot leave the modifier down.
    const auto modifier = keycodeFor(controlV ? keysymControlLeft : keysymShiftLeft);
    const auto main = keycodeFor(controlV ? keysymLowerV : keysymInsert);
    if (!modifier || !main) {
        log.info("The keyboard has no key for " + std::string(pasteKeyName(key)) +
                 " — nothing pasted.");
        return false;
    }
    const std::pair<std::uint8_t, std::uint8_t> steps[] = {
        {XCB_KEY_PRESS, *modifier},
        {XCB_KEY_PRESS, *main},
        {XCB_KEY_RELEASE, *main},
        {XCB_KEY_RELEASE, *modifier},
    };
    for (const auto& [type, code] : steps)
        xcb_test_fake_input(connection, type, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    sync();
    return true;
}

bool X11PasteSender::waitUntil(std::chrono::milliseconds deadline,
                               const std::function<bool()>& condition) {
    // The condition is checked before the time, so it gets at least one try unless stopping, and
    // one met right at the deadline still counts.
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!stopping()) {
        // The pick stays readable as the mouse selection while the paste waits.
        serve();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(pollInterval);
    }
    return false;
}

// Every request sent so far has reached the server once a round trip comes back.
void X11PasteSender::sync() {
    const auto reply =
        owned(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace snipwell
