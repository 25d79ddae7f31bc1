// SPDX-License-Identifier: GPL-3.0-or-later
// A window that pastes like a terminal or a text field, for the end-to-end tests of the paste
// after a pick. It shows a small window of class "PasteTarget" and prints "target: ready". On
// Shift+Insert or Ctrl+V it asks for the CLIPBOARD as UTF8_STRING and prints what it got:
//
//   target: key Shift+Insert state 1      (the key and the modifier state it came with)
//   target: pasted <text>                 (the text on one line, or "target: nothing")
//
// With --no-focus it sets _NET_WM_USER_TIME to 0 before it shows, so that the window manager
// does not hand it the keyboard. It runs until it is terminated.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// X11 keysym values, written out so that the tool needs no header besides those of xcb. The letter
// is the lower-case one because keysymOf returns the unshifted symbol.
constexpr xcb_keysym_t keysymInsert = 0xff63;
constexpr xcb_keysym_t keysymLowerV = 0x0076;

// xcb allocates replies with malloc and leaves it to the caller to free them.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// Deduces the reply type for the caller. A null reply is fine: unique_ptr does not call its
// deleter for it.
template <typename Reply> Owned<Reply> owned(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

void say(const std::string& line) {
    std::printf("target: %s\n", line.c_str());
    // Output to a pipe is buffered in blocks, so without this a waiting test would not see the
    // line.
    std::fflush(stdout);
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // Waits for the server's answer. The 0 has the atom created when no client has used the name
    // yet.
    auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The unshifted keysym of a keycode.
xcb_keysym_t keysymOf(xcb_connection_t* connection, xcb_keycode_t code) {
    auto reply = owned(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, code, 1), nullptr));
    // 0 matches neither of the two keys, so a key without a mapping is ignored.
    if (!reply || xcb_get_keyboard_mapping_keysyms_length(reply.get()) < 1)
        return 0;
    return xcb_get_keyboard_mapping_keysyms(reply.get())[0];
}

// A paste takes two steps: keyPressed asks for the selection, and selectionArrived reads the
// answer when its event comes through the loop in main. The connection is borrowed, and main
// closes it.
struct Target {
    xcb_connection_t* connection;
    xcb_window_t window;
    xcb_atom_t clipboard;
    xcb_atom_t utf8;
    xcb_atom_t property;

    void keyPressed(const xcb_key_press_event_t& event) {
        const xcb_keysym_t keysym = keysymOf(connection, event.detail);
        // Tests single bits, so further modifiers do no harm: Shift (1) with Mod2 (16), often Num
        // Lock, gives state 17 and still pastes.
        const bool shiftInsert = keysym == keysymInsert && (event.state & XCB_MOD_MASK_SHIFT);
        const bool controlV = keysym == keysymLowerV && (event.state & XCB_MOD_MASK_CONTROL);
        if (!shiftInsert && !controlV)
            return;
        say(std::string("key ") + (shiftInsert ? "Shift+Insert" : "Ctrl+V") + " state " +
            std::to_string(event.state));
        // The owner is asked to store the text in `property` on this window. The time is that of
        // the key press, so the request is tied to the user's action.
        xcb_convert_selection(connection, window, clipboard, utf8, property, event.time);
        // xcb queues requests, and waiting for an event does not send them, so the request could
        // otherwise stay in the queue.
        xcb_flush(connection);
    }

    void selectionArrived(const xcb_selection_notify_event_t& event) {
        // No property means that the selection has no owner or that the owner refused the
        // conversion.
        if (event.property == XCB_ATOM_NONE) {
            say("nothing");
            return;
        }
        // The 1 deletes the property once it has been read to its end. The length counts units of
        // four bytes, so up to 4 MiB are read.
        auto reply = owned(xcb_get_property_reply(
            connection, xcb_get_property(connection, 1, window, property, XCB_ATOM_ANY, 0, 1 << 20),
            nullptr));
        if (!reply) {
            say("nothing");
            return;
        }
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        // The value has no terminating zero, so its length must be passed along.
        say("pasted " + std::string(bytes, xcb_get_property_value_length(reply.get())));
    }
};

} // namespace

int main(int argc, char** argv) {
    const bool noFocus = argc > 1 && std::strcmp(argv[1], "--no-focus") == 0;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0)
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {screen->white_pixel,
                                    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 100, 100, 300, 120, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    constexpr char windowClass[] = "pastetarget\0PasteTarget";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, sizeof(windowClass), windowClass);
    constexpr char title[] = "Paste target";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, sizeof(title) - 1, title);
    if (noFocus) {
        const std::uint32_t never = 0;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                            atom(connection, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1,
                            &never);
    }
    Target target{connection, window, atom(connection, "CLIPBOARD"),
                  atom(connection, "UTF8_STRING"), atom(connection, "SNIPWELL_PASTE")};
    xcb_map_window(connection, window);
    xcb_flush(connection);

    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            say("ready");
            break;
        case XCB_KEY_PRESS:
            target.keyPressed(*reinterpret_cast<xcb_key_press_event_t*>(event));
            break;
        case XCB_SELECTION_NOTIFY:
            target.selectionArrived(*reinterpret_cast<xcb_selection_notify_event_t*>(event));
            break;
        default:
            break;
        }
        std::free(event);
    }
    xcb_disconnect(connection);
    return 0;
}
