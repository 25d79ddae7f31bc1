// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11SelectionTransfer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace snipwell {

namespace {

using PropertyPointer = XcbPointer<xcb_get_property_reply_t>;

// The largest property read at once, in 32-bit units; owners send more through INCR.
constexpr std::uint32_t maxPropertyLongs = 0x1FFFFFFF;

// The size an INCR announcement gives (ICCCM: a lower bound of the bytes to come).
std::size_t announcedSize(xcb_get_property_reply_t& reply) {
    if (reply.format != 32 || xcb_get_property_value_length(&reply) < 4)
        return 0;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(&reply));
}

} // namespace

struct X11SelectionTransfer::Property {
    PropertyPointer reply;
    // The property held more bytes than the read could take.
    bool isLarger = false;

    QByteArray bytes() const {
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }
};

X11SelectionTransfer::X11SelectionTransfer(xcb_connection_t* connection, xcb_window_t window,
                                           xcb_atom_t property, std::chrono::milliseconds deadline,
                                           std::size_t largestRead, Loop loop)
    : connection(connection), window(window), property(property), deadline(deadline),
      largestRead(largestRead), loop(std::move(loop)) {
    incrAtom = internAtom(connection, "INCR");
}

X11SelectionTransfer::Result X11SelectionTransfer::convert(xcb_atom_t selection, xcb_atom_t target,
                                                           xcb_timestamp_t timestamp) {
    xcb_delete_property(connection, window, property);
    xcb_convert_selection(connection, window, selection, target, property, timestamp);
    xcb_flush(connection);
    return awaitConversion(target);
}

X11SelectionTransfer::Result X11SelectionTransfer::awaitConversion(xcb_atom_t target) {
    const auto end = Clock::now() + deadline;
    while (auto event = loop.nextEvent(end)) {
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) {
            loop.otherEvent(*event);
            continue;
        }
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(*event);
        if (notify.requestor != window || notify.target != target)
            continue;
        if (notify.property == XCB_ATOM_NONE)
            return {Outcome::Refused, {}};
        Property answer = takeProperty(largestRead);
        if (!answer.reply)
            return {Outcome::Refused, {}};
        if (answer.reply->type == incrAtom)
            return readIncremental(announcedSize(*answer.reply));
        if (answer.isLarger)
            return {Outcome::Larger, {}};
        return {Outcome::Read, answer.bytes()};
    }
    return {Outcome::TimedOut, {}};
}

X11SelectionTransfer::Property X11SelectionTransfer::takeProperty(std::size_t maxBytes) {
    // One unit more than the bound allows, so that a larger property shows.
    const auto longs = static_cast<std::uint32_t>(
        std::min<std::size_t>(maxPropertyLongs, maxBytes / sizeof(std::uint32_t) + 1));
    Property taken;
    taken.reply.reset(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longs),
        nullptr));
    if (taken.reply)
        taken.isLarger =
            taken.reply->bytes_after > 0 ||
            static_cast<std::size_t>(xcb_get_property_value_length(taken.reply.get())) > maxBytes;
    return taken;
}

// The owner sends the data in chunks, each after the previous one was deleted (the read above
// deleted the INCR announcement); a chunk of length zero ends the transfer. The deadline counts
// from the last chunk, so a slow but steady owner is read to the end of the bound.
X11SelectionTransfer::Result X11SelectionTransfer::readIncremental(std::size_t announced) {
    if (announced > largestRead)
        return {Outcome::Larger, {}};
    Result result{Outcome::Read, {}};
    // Reserved as announced, so that the bytes are not copied as they grow.
    result.bytes.reserve(static_cast<qsizetype>(announced));
    auto end = Clock::now() + deadline;
    while (auto event = loop.nextEvent(end)) {
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
            loop.otherEvent(*event);
            if (loop.isOvertaken())
                return {Outcome::Overtaken, {}};
            continue;
        }
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
        if (notify.window != window || notify.atom != property ||
            notify.state != XCB_PROPERTY_NEW_VALUE)
            continue;
        const Property chunk =
            takeProperty(largestRead - static_cast<std::size_t>(result.bytes.size()));
        if (!chunk.reply)
            return {Outcome::Refused, {}};
        if (chunk.isLarger)
            return {Outcome::Larger, {}};
        const int length = xcb_get_property_value_length(chunk.reply.get());
        if (length == 0)
            return result;
        result.bytes.append(static_cast<const char*>(xcb_get_property_value(chunk.reply.get())),
                            length);
        end = Clock::now() + deadline;
    }
    return {Outcome::TimedOut, {}};
}

} // namespace snipwell
