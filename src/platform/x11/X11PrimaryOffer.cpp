// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11PrimaryOffer.h"

#include "Utils/Log.h"
#include "platform/ClipboardTargets.h"
#include "platform/x11/X11ActiveWindow.h"
#include "platform/x11/XcbHelpers.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

namespace snipwell {

namespace {

// Lends a pick to the X11 mouse selection (PRIMARY) during a paste and puts the user's own text
// back afterwards. offer() saves the current selection's text and takes ownership with a server
// timestamp; giveBack() either stays owner and hands out the saved text, or clears the owner.
// Events reach handle() through serve() or waitForEvent(), and convert() writes the answers. The
// state between calls is in owning, offered, previous and offersPick; losing the selection to
// another application resets the first three. Requests are answered only while the caller keeps
// calling in.
constexpr Log log("PasteAfterPick");

constexpr auto pollInterval = std::chrono::milliseconds(10);
// The properties of the hidden window that the old selection's text and the server time land on.
constexpr char transferProperty[] = "SNIPWELL_PRIMARY";
constexpr char timeProperty[] = "SNIPWELL_TIME";

// STRING is Latin-1: a character beyond it reads as "?".
std::string latin1FromUtf8(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            result += static_cast<char>(byte);
        } else if ((byte & 0xe0) == 0xc0 && byte <= 0xc3 && i + 1 < text.size()) {
            // The lead bytes 0xc2 and 0xc3 cover U+0080 to U+00FF. For é, c3 a9, the lead gives
            // 0xc0 and the second byte 0x29, together 0xe9.
            result += static_cast<char>(((byte & 0x03) << 6) | (text[++i] & 0x3f));
        } else if ((byte & 0xc0) != 0x80) {
            // Continuation bytes are skipped, so a longer character leaves one mark: the euro
            // sign, e2 82 ac, becomes a single "?".
            result += '?';
        }
    }
    return result;
}

} // namespace

X11PrimaryOffer::X11PrimaryOffer(xcb_connection_t* connection, std::function<bool()> stopping)
    : connection(connection), stopping(std::move(stopping)), atoms(connection),
      window(xcb_generate_id(connection)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The window is never mapped; it owns the selection and receives properties. Property changes
    // are selected for serverTime(), while selection events arrive without a mask.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_flush(connection);
}

X11PrimaryOffer::~X11PrimaryOffer() {
    // Destroying the window also makes the server drop its ownership of the selection.
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
}

bool X11PrimaryOffer::offer(const std::optional<std::string>& text,
                            std::optional<std::uint32_t> pickReader) {
    // A SelectionClear that waits in the queue decides whether this window still owns the
    // selection, so events are handled first.
    serve();
    // The text to give back later. Another owner is asked for it; after a giveBack() it is the
    // text offered now; while a pick is still up the saved text stays, so that a pick is never
    // restored in place of the user's text.
    if (!owning)
        previous = readSelection();
    else
        previous = offersPick ? previous : offered;
    const auto time = serverTime();
    if (!time) {
        log.info("No answer from the X server — the pick is not offered as the mouse "
                 "selection.");
        return false;
    }
    xcb_set_selection_owner(connection, window, XCB_ATOM_PRIMARY, *time);
    // Taking ownership has no reply, and the server ignores a request with a time older than the
    // last change, so the owner is asked for to confirm it.
    auto owner = owned(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, XCB_ATOM_PRIMARY), nullptr));
    if (!owner || owner->owner != window) {
        owning = false;
        log.info("Could not take the mouse selection — the pick is not offered there.");
        return false;
    }
    owning = true;
    ownedSince = *time;
    offered = text;
    offersPick = true;
    servedPick = false;
    reader = pickReader;
    return true;
}

void X11PrimaryOffer::giveBack() {
    // If another application has taken the selection meanwhile, this clears owning and the newer
    // selection is left alone.
    serve();
    if (!owning || !offersPick)
        return;
    offersPick = false;
    // Ownership cannot be handed back to the former owner, so this window stays the owner and
    // answers with the saved text.
    if (previous) {
        offered = previous;
        return;
    }
    // Sent with the time of taking the selection, so the server ignores it if another owner has
    // come since.
    xcb_set_selection_owner(connection, XCB_WINDOW_NONE, XCB_ATOM_PRIMARY, ownedSince);
    xcb_flush(connection);
    owning = false;
    offered.reset();
}

void X11PrimaryOffer::serve() {
    // Errors of earlier requests come through this queue too, for instance when a requestor's
    // window is gone; handle() ignores them.
    while (const auto event = owned(xcb_poll_for_event(connection)))
        handle(*event);
    xcb_flush(connection);
}

void X11PrimaryOffer::handle(const xcb_generic_event_t& event) {
    // The top bit marks an event sent by a client with SendEvent and is masked off before
    // comparing.
    switch (event.response_type & 0x7f) {
    case XCB_SELECTION_REQUEST:
        answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
        break;
    case XCB_SELECTION_CLEAR: {
        const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
        // Another application took the selection: whatever was offered is the past.
        if (clear.selection == XCB_ATOM_PRIMARY && clear.owner == window) {
            owning = false;
            offered.reset();
            previous.reset();
        }
        break;
    }
    default:
        break;
    }
}

void X11PrimaryOffer::answer(const xcb_selection_request_event_t& request) {
    // Obsolete requestors name no property: the target is the property then.
    const xcb_atom_t property =
        request.property != XCB_ATOM_NONE ? request.property : request.target;
    // convert() comes last, so it writes only for a selection owned here, and before the
    // notification that tells the requestor to read.
    const bool answered = owning && request.selection == XCB_ATOM_PRIMARY &&
                          request.owner == window && convert(request, property);
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    // A property of none tells the requestor that the request was refused.
    notify.property = answered ? property : xcb_atom_t{XCB_ATOM_NONE};
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(connection);
}

bool X11PrimaryOffer::convert(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    if (request.target == atoms.atom("TARGETS")) {
        std::vector<xcb_atom_t> targets{atoms.atom("TARGETS"), atoms.atom("TIMESTAMP")};
        // A pick without text lists no text targets, and a request for one is refused further
        // down.
        if (offered) {
            for (const char* name : textTargets)
                targets.push_back(atoms.atom(name));
        }
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                            XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(targets.size()),
                            targets.data());
        return true;
    }
    if (request.target == atoms.atom("TIMESTAMP")) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                            XCB_ATOM_INTEGER, 32, 1, &ownedSince);
        return true;
    }
    const auto name = atoms.name(request.target);
    const auto* known = std::find_if(std::begin(textTargets), std::end(textTargets),
                                     [&](const char* target) { return name == target; });
    if (!offered || known == std::end(textTargets))
        return false;
    const bool latin1 = name == "STRING";
    const std::string bytes = latin1 ? latin1FromUtf8(*offered) : *offered;
    // One property of the whole text; a request of the server's largest size still fits.
    const std::size_t limit = std::size_t{xcb_get_maximum_request_length(connection)} * 4 - 64;
    if (bytes.size() > limit) {
        log.info("The pick is too large to hand over as the mouse selection in one piece.");
        return false;
    }
    const xcb_atom_t type = latin1 ? xcb_atom_t{XCB_ATOM_STRING} : atoms.atom("UTF8_STRING");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, type, 8,
                        static_cast<std::uint32_t>(bytes.size()), bytes.data());
    // Only the pick's text counts, not the restored one. With a known reader it has to go to that
    // process, so that another application looking at the selection does not end the wait early.
    if (offersPick &&
        (!reader || X11ActiveWindow::clientProcess(connection, request.requestor) == reader))
        servedPick = true;
    return true;
}

// The text of the selection as its owner hands it over now; nothing without an owner, without
// an answer in time, or for an answer in pieces (INCR).
std::optional<std::string> X11PrimaryOffer::readSelection() {
    auto owner = owned(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, XCB_ATOM_PRIMARY), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return std::nullopt;
    const xcb_atom_t property = atoms.atom(transferProperty);
    const xcb_atom_t utf8 = atoms.atom("UTF8_STRING");
    xcb_convert_selection(connection, window, XCB_ATOM_PRIMARY, utf8, property, XCB_CURRENT_TIME);
    xcb_flush(connection);
    const auto event = waitForEvent([&](const xcb_generic_event_t& candidate) {
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(candidate);
        return (candidate.response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
               notify.requestor == window && notify.selection == XCB_ATOM_PRIMARY;
    });
    if (!event ||
        reinterpret_cast<const xcb_selection_notify_event_t&>(*event).property == XCB_ATOM_NONE) {
        log.info("The mouse selection gave no text — it is not given back after the paste.");
        return std::nullopt;
    }
    const std::uint32_t maxLongs = xcb_get_maximum_request_length(connection);
    // The property is deleted once it is read whole. Its length is asked for in units of 4 bytes,
    // like the request limit. An INCR answer has another type and fails the check below.
    auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 1, window, property, XCB_ATOM_ANY, 0, maxLongs),
        nullptr));
    if (!reply || reply->type != utf8 || reply->format != 8 || reply->bytes_after != 0) {
        log.info("The mouse selection gave no text in one piece — it is not given back "
                 "after the paste.");
        return std::nullopt;
    }
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// A timestamp of the server's, as the selection rules ask of an owner: a change of a property
// of the hidden window comes back with the time of the server.
std::optional<xcb_timestamp_t> X11PrimaryOffer::serverTime() {
    const xcb_atom_t property = atoms.atom(timeProperty);
    // Appending zero bytes leaves the value as it is but still causes a PropertyNotify. The atom
    // is compared because the transfer property causes such events as well.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(connection);
    const auto event = waitForEvent([&](const xcb_generic_event_t& candidate) {
        return (candidate.response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
               reinterpret_cast<const xcb_property_notify_event_t&>(candidate).atom == property;
    });
    if (!event)
        return std::nullopt;
    return reinterpret_cast<const xcb_property_notify_event_t&>(*event).time;
}

// Polls for the first event that fits and passes the others to handle(), so selection requests are
// still answered during the wait. Gives nothing on stopping, on a broken connection or after
// readDeadline, which is checked only once the queue is empty.
std::optional<xcb_generic_event_t>
X11PrimaryOffer::waitForEvent(const std::function<bool(const xcb_generic_event_t&)>& wanted) {
    const auto end = std::chrono::steady_clock::now() + readDeadline;
    while (!stopping() && xcb_connection_has_error(connection) == 0) {
        while (const auto event = owned(xcb_poll_for_event(connection))) {
            if (wanted(*event))
                return *event;
            handle(*event);
        }
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(pollInterval);
    }
    return std::nullopt;
}

} // namespace snipwell
