// SPDX-License-Identifier: GPL-3.0-or-later
// A clipboard manager for the end-to-end tests, as a desktop's clipboard keeper works on X11: it
// owns the CLIPBOARD_MANAGER selection; when a client that owns the CLIPBOARD asks it to convert
// CLIPBOARD_MANAGER to SAVE_TARGETS (on its way out), it reads each target listed in the
// request's property (all the owner's TARGETS when the list is empty) from the CLIPBOARD, answers
// the request, and then owns the CLIPBOARD itself, serving what it saved.
//
//   snipwell_clipboard_manager [--no-answer]
//
// Prints "manager: ready" once it owns CLIPBOARD_MANAGER, "manager: asked to save" for each
// request and "manager: saved TARGET..." once it has read them. With --no-answer it never
// answers a save request (a keeper that hangs). Plain (not incremental) transfers only.

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// One X11 connection and one window do all the work, driven by the event loop in main. A save
// request makes main call read once per target; read waits for its own answer and puts other
// events into postponed, which main empties before it asks the server for more. What was read goes
// into the map saved, and once the request is answered the same loop serves CLIPBOARD requests
// from that map. Replies and events are allocated by xcb with malloc, so they are released with
// free.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// One target's data as the owner delivered it. Type and format are kept because they must be
// handed on unchanged; format is the number of bits per item.
struct Saved {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint8_t format = 8;
    std::vector<std::uint8_t> bytes;
};

xcb_connection_t* connection = nullptr;
xcb_window_t window = XCB_WINDOW_NONE;
// Owns its events: whoever takes one out must free it.
std::deque<xcb_generic_event_t*> postponed;

// Creates the atom if the server does not know it yet, and waits for the server's reply on each
// call.
xcb_atom_t atom(const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string atomName(xcb_atom_t value) {
    Reply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, value), nullptr));
    if (!reply)
        return "?";
    return std::string(xcb_get_atom_name_name(reply.get()),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

void say(const std::string& line) {
    std::printf("manager: %s\n", line.c_str());
    // Output to a pipe is buffered in blocks, so without the flush a waiting test would not see
    // the line in time.
    std::fflush(stdout);
}

// The next event, waiting at most until the deadline; null when it passed.
xcb_generic_event_t* nextEvent(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // Asked before poll, because xcb may have read events into its own queue already, and the
        // descriptor would not signal those.
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            return event;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return nullptr;
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        // The result does not matter: after a wake-up, a timeout or an interruption the loop looks
        // for an event and at the clock again.
        poll(&descriptor, 1, static_cast<int>(left.count()));
    }
}

// Converts the CLIPBOARD to `target` into a property of our window; other events that come
// meanwhile wait for the main loop.
std::optional<Saved> read(xcb_atom_t clipboard, xcb_atom_t target, xcb_atom_t property) {
    xcb_convert_selection(connection, window, clipboard, target, property, XCB_CURRENT_TIME);
    xcb_flush(connection);
    // The 3 s cover the whole conversion; other events coming in do not extend them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (xcb_generic_event_t* event = nextEvent(deadline)) {
        // The top bit marks an event sent by another client, as a selection owner's answer is: 31
        // arrives as 159, and the mask turns it back into 31.
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) {
            postponed.push_back(event);
            continue;
        }
        const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
        // Noted before the event is freed, since notify points into it. No property means that the
        // owner refused the target.
        const bool converted = notify->property != XCB_ATOM_NONE;
        std::free(event);
        if (!converted)
            return std::nullopt;
        // The 1 asks the server to delete the property once it is read, so the next transfer can
        // reuse it. The length counts units of four bytes: 1 << 24 of them are 64 MiB.
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 1, window, property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24),
                                   nullptr));
        // INCR announces a transfer in pieces, so this property holds no usable data.
        if (!reply || reply->type == atom("INCR"))
            return std::nullopt;
        const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        // The bytes are copied, because the reply is freed on return.
        return Saved{reply->type, reply->format, std::vector<std::uint8_t>(data, data + length)};
    }
    return std::nullopt;
}

std::vector<xcb_atom_t> atomList(const std::vector<std::uint8_t>& bytes) {
    // Bytes beyond the last whole atom are dropped: 10 bytes give 2 atoms.
    std::vector<xcb_atom_t> atoms(bytes.size() / sizeof(xcb_atom_t));
    std::memcpy(atoms.data(), bytes.data(), atoms.size() * sizeof(xcb_atom_t));
    return atoms;
}

// Tells the requestor that its request is finished; XCB_ATOM_NONE as the property means refused.
// Data must be in the property before this call, since the requestor reads it when the event
// arrives.
void answer(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(connection);
}

} // namespace

int main(int argc, char** argv) {
    const bool answers = !(argc > 1 && std::strcmp(argv[1], "--no-answer") == 0);
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window = xcb_generate_id(connection);
    // Never shown: the window only owns selections and receives the transferred properties.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t manager = atom("CLIPBOARD_MANAGER");
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    const xcb_atom_t saveTargets = atom("SAVE_TARGETS");
    const xcb_atom_t targetsAtom = atom("TARGETS");
    const xcb_atom_t transfer = atom("SNIPWELL_MANAGER_TRANSFER");
    // These targets ask for an action or for facts about the selection, so there is no content to
    // keep. TARGETS is built anew from what was saved.
    const std::vector<xcb_atom_t> notSaved{targetsAtom, saveTargets, atom("MULTIPLE"),
                                           atom("TIMESTAMP"), atom("DELETE")};
    xcb_set_selection_owner(connection, window, manager, XCB_CURRENT_TIME);
    // Taking a selection brings no reply, so the server is asked afterwards who owns it.
    Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, manager), nullptr));
    if (!owner || owner->owner != window) {
        std::fprintf(stderr, "another client is the clipboard manager\n");
        return 1;
    }
    say("ready");

    std::map<xcb_atom_t, Saved> saved;
    bool ownsClipboard = false;
    for (;;) {
        xcb_generic_event_t* event = nullptr;
        // Postponed events arrived earlier than those still to come, so they go first.
        if (!postponed.empty()) {
            event = postponed.front();
            postponed.pop_front();
        } else if (!(event = xcb_wait_for_event(connection))) {
            // A null event means that the connection is gone, for instance because the X server
            // ended.
            return 0;
        }
        const std::unique_ptr<xcb_generic_event_t, FreeDeleter> owned(event);
        const int type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            // Losing CLIPBOARD means that someone copied anew; the saved data stays in memory but
            // is no longer served.
            if (reinterpret_cast<xcb_selection_clear_event_t*>(event)->selection == clipboard) {
                ownsClipboard = false;
            }
            continue;
        }
        if (type != XCB_SELECTION_REQUEST)
            continue;
        const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
        // Older clients may leave the property out; by the X11 conventions the target's name then
        // serves as the property.
        const xcb_atom_t property =
            request.property == XCB_ATOM_NONE ? request.target : request.property;
        if (request.selection == manager && request.target == saveTargets) {
            say("asked to save");
            if (!answers)
                continue;
            std::vector<xcb_atom_t> wanted;
            Reply<xcb_get_property_reply_t> listed(
                xcb_get_property_reply(connection,
                                       xcb_get_property(connection, 0, request.requestor, property,
                                                        XCB_ATOM_ATOM, 0, 4096),
                                       nullptr));
            if (listed && listed->type == XCB_ATOM_ATOM) {
                const auto* atoms =
                    static_cast<const xcb_atom_t*>(xcb_get_property_value(listed.get()));
                // The length is in bytes and an atom takes four: 12 bytes are 3 atoms.
                wanted.assign(atoms, atoms + xcb_get_property_value_length(listed.get()) / 4);
            }
            // A missing property, one of another type and an empty list all end here and mean
            // everything the owner offers.
            if (wanted.empty()) {
                if (const auto offered = read(clipboard, targetsAtom, transfer))
                    wanted = atomList(offered->bytes);
            }
            saved.clear();
            std::string names;
            for (const xcb_atom_t target : wanted) {
                if (std::find(notSaved.begin(), notSaved.end(), target) != notSaved.end())
                    continue;
                // A target that is refused, times out or comes in pieces is left out, and the
                // others are still saved.
                if (auto data = read(clipboard, target, transfer)) {
                    saved[target] = std::move(*data);
                    names += " " + atomName(target);
                }
            }
            say("saved" + names);
            // Must come after the reads: the requestor still owns the CLIPBOARD and may exit once
            // it has this answer.
            answer(request, property);
            // With nothing saved, the CLIPBOARD stays with its owner.
            if (!saved.empty()) {
                xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
                xcb_flush(connection);
                ownsClipboard = true;
            }
            continue;
        }
        // Refused instead of ignored, so the requestor need not wait for a timeout.
        if (request.selection != clipboard || !ownsClipboard) {
            answer(request, XCB_ATOM_NONE);
            continue;
        }
        if (request.target == targetsAtom) {
            std::vector<xcb_atom_t> offered{targetsAtom};
            // Only targets that were really read are offered, so a reader is not promised data
            // that did not arrive.
            for (const auto& [target, data] : saved)
                offered.push_back(target);
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                XCB_ATOM_ATOM, 32, offered.size(), offered.data());
            answer(request, property);
            continue;
        }
        const auto found = saved.find(request.target);
        if (found == saved.end()) {
            answer(request, XCB_ATOM_NONE);
            continue;
        }
        const Saved& data = found->second;
        // The length is counted in items, not bytes: 12 bytes of format 32 are 3 items.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                            data.type, data.format, data.bytes.size() / (data.format / 8),
                            data.bytes.data());
        answer(request, property);
    }
}
