// SPDX-License-Identifier: GPL-3.0-or-later
#include "IncrementalOwner.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using EventPointer = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

// Flushes after each line because output to a pipe is otherwise held back in a buffer, and a
// process waiting for "ready" would not see it.
void say(const std::string& line) {
    std::printf("owner: %s\n", line.c_str());
    std::fflush(stdout);
}

// Waits for one round trip to the server. The 0 makes the server create an atom that does not
// exist yet, so XCB_ATOM_NONE comes back only when there is no reply.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A server time to take the selection with: the time of a property change on our own window.
xcb_timestamp_t serverTime(xcb_connection_t* connection, xcb_window_t window) {
    // Appending zero elements leaves the property as it is, yet the server still reports a change,
    // and that event carries its time. The window must already select property changes, or the
    // wait below would not see it.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                        8, 0, nullptr);
    xcb_flush(connection);
    // Other events that arrive meanwhile are dropped, so call this before the window owns the
    // selection. If the connection breaks, the wait returns null and the fallback below is used.
    while (EventPointer event{xcb_wait_for_event(connection), &std::free}) {
        // The mask strips the top bit, which marks events that a client sent with SendEvent.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
            return reinterpret_cast<xcb_property_notify_event_t*>(event.get())->time;
    }
    return XCB_CURRENT_TIME;
}

struct Owner {
    xcb_connection_t* connection;
    xcb_window_t window;
    xcb_atom_t clipboard, targets, utf8, incr;
    // Empty means a transfer without an end; zero is a real total, which gives an empty transfer.
    std::optional<std::size_t> total;
    std::chrono::milliseconds pace;
    // Filled once and reused for each chunk; a shorter chunk sends just its beginning.
    std::vector<char> chunk = std::vector<char>(64 * 1024, 'x');
    // The reader of the transfer under way, and the bytes still to send it.
    xcb_window_t requestor = XCB_WINDOW_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    // Counts down only when there is a total, and stays 0 otherwise.
    std::size_t left = 0;
    // Never reset, so "sending" is printed once for the whole run, not once per transfer.
    bool said = false;

    // Answers each request with a notification, including a refused one, so that the reader is not
    // left waiting. One transfer is tracked at a time: a new request for UTF8_STRING replaces the
    // requestor, the property and the bytes left.
    void answer(const xcb_selection_request_event_t& request) {
        xcb_atom_t answered = request.property;
        if (request.target == targets) {
            const xcb_atom_t offered[] = {targets, utf8};
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor,
                                request.property, XCB_ATOM_ATOM, 32, 2, offered);
        } else if (request.target == utf8) {
            // Without a total the announced size is only a lower bound that is never reached.
            const auto announced = static_cast<std::uint32_t>(total.value_or(chunk.size()));
            // With a total of 150000, sendChunk sends 65536, 65536 and 18928 bytes, and then the
            // empty chunk that ends the transfer.
            left = total.value_or(0);
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            // Selected before the INCR property is written: the reader starts the transfer by
            // deleting that property, and the deletion must not go unseen. Event masks are kept
            // per client, so the reader's own mask is unaffected.
            xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &mask);
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor,
                                request.property, incr, 32, 1, &announced);
            requestor = request.requestor;
            property = request.property;
            say("served UTF8_STRING");
        } else {
            // A notification without a property tells the reader that the target was refused.
            answered = XCB_ATOM_NONE;
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = answered;
        // With an empty event mask the server delivers the event to the client that created the
        // requestor's window. It goes out after the property is written, so the reader finds the
        // data there.
        xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(connection);
    }

    // Runs for each property event, including those on the owner's own window and those its own
    // writes cause. Only a deletion of the transfer's property by the reader asks for the next
    // chunk; without the state check each write would trigger another.
    void sendChunk(const xcb_property_notify_event_t& notify) {
        if (notify.window != requestor || notify.atom != property ||
            notify.state != XCB_PROPERTY_DELETE)
            return;
        // The pace is the stimulus: an owner that keeps sending, slowly.
        std::this_thread::sleep_for(pace);
        // Once `left` is 0 this gives 0, so a transfer with a total always ends with an empty
        // chunk, even when the total is a multiple of the chunk size.
        const std::size_t length = total ? std::min(left, chunk.size()) : chunk.size();
        left -= total ? length : 0;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, utf8, 8,
                            static_cast<std::uint32_t>(length), chunk.data());
        xcb_flush(connection);
        // The chunk of length zero ended the transfer.
        if (length == 0)
            requestor = XCB_WINDOW_NONE;
        if (!said)
            say("sending");
        said = true;
    }
};

} // namespace

// Returns 1 if there is no display, and 0 once the connection ends; until then the loop feeds
// requests to answer() and property deletions to sendChunk().
int serveIncremental(std::optional<std::size_t> total, std::chrono::milliseconds pace) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        say("cannot connect to the X display");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Never mapped: the window exists only to own the selection and to receive the property event
    // that serverTime() waits for.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    Owner owner{connection,
                window,
                atom(connection, "CLIPBOARD"),
                atom(connection, "TARGETS"),
                atom(connection, "UTF8_STRING"),
                atom(connection, "INCR"),
                total,
                pace};
    xcb_set_selection_owner(connection, window, owner.clipboard, serverTime(connection, window));
    xcb_flush(connection);
    say("ready");
    while (EventPointer event{xcb_wait_for_event(connection), &std::free}) {
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_REQUEST:
            owner.answer(*reinterpret_cast<xcb_selection_request_event_t*>(event.get()));
            break;
        case XCB_PROPERTY_NOTIFY:
            owner.sendChunk(*reinterpret_cast<xcb_property_notify_event_t*>(event.get()));
            break;
        case XCB_SELECTION_CLEAR:
            // A transfer under way goes on, as ICCCM asks of an owner that lost the selection.
            say("lost the selection");
            break;
        }
    }
    xcb_disconnect(connection);
    return 0;
}
