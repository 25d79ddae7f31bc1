// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/XcbHelpers.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

namespace snipwell {

// One conversion of a selection into the requestor window's transfer property, read as the
// owner answers it: whole, or in incremental (INCR) chunks, each within a deadline, and never
// more than a bound in bytes. An incremental transfer also stops once a newer change waits, so
// that an owner whose transfer never ends neither fills the memory nor holds later copies back.
// Runs on the capture thread, with its connection and its event loop.
class X11SelectionTransfer final {
public:
    using Clock = std::chrono::steady_clock;
    using EventPointer = XcbPointer<xcb_generic_event_t>;

    enum class Outcome {
        Read,
        // The owner refused the target.
        Refused,
        // No answer (or no next chunk) within the deadline, or a stop was asked for.
        TimedOut,
        // The owner offered more than the bound.
        Larger,
        // A newer change came during an incremental transfer.
        Overtaken,
    };
    struct Result {
        Outcome outcome = Outcome::Refused;
        QByteArray bytes;
    };

    // What a transfer needs of the capture thread's event loop.
    struct Loop {
        // The next event; nothing once `deadline` passed or a stop was asked for.
        std::function<EventPointer(Clock::time_point deadline)> nextEvent;
        // An event the transfer does not take (a new owner of a selection).
        std::function<void(const xcb_generic_event_t&)> otherEvent;
        // True when a newer change waits behind the one being read.
        std::function<bool()> isOvertaken;
    };

    X11SelectionTransfer(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                         std::chrono::milliseconds deadline, std::size_t largestRead, Loop loop);

    // Asks the owner of `selection` for `target` and reads its answer.
    Result convert(xcb_atom_t selection, xcb_atom_t target, xcb_timestamp_t timestamp);

private:
    struct Property;

    Result awaitConversion(xcb_atom_t target);
    Result readIncremental(std::size_t announced);
    // Reads and deletes the transfer property, as the owner's answer left it, taking at most
    // `maxBytes` of it.
    Property takeProperty(std::size_t maxBytes);

    xcb_connection_t* connection;
    xcb_window_t window;
    xcb_atom_t property;
    xcb_atom_t incrAtom = XCB_ATOM_NONE;
    std::chrono::milliseconds deadline;
    std::size_t largestRead;
    Loop loop;
};

} // namespace snipwell
