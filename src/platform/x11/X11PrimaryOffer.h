// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/X11Atoms.h"

#include <xcb/xproto.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace snipwell {

// The pick offered as the mouse selection (PRIMARY) while it is pasted, through a hidden window
// on the paste thread's connection: terminals paste PRIMARY on Shift+Insert, where toolkits'
// text fields paste the CLIPBOARD. Before it takes PRIMARY it reads the text the user had
// selected; giveBack() then offers that text again, so that a middle click pastes what it did
// before (the highlight in the application the text was selected in is gone), or leaves
// PRIMARY empty when there was no selection or no text could be read from it. It answers
// TARGETS, TIMESTAMP and the text targets, each text in one property; a pick without text is
// offered with no text target, so that a terminal pastes nothing rather than the old selection.
// Made, used and destroyed on the paste thread.
class X11PrimaryOffer final {
public:
    // How long the owner of the selection has to hand over its text before it is taken.
    static constexpr std::chrono::milliseconds readDeadline{1000};

    // `stopping` is asked while waiting for the owner; once it says yes, the wait ends.
    X11PrimaryOffer(xcb_connection_t* connection, std::function<bool()> stopping);
    ~X11PrimaryOffer();
    X11PrimaryOffer(const X11PrimaryOffer&) = delete;
    X11PrimaryOffer& operator=(const X11PrimaryOffer&) = delete;

    // Keeps what the selection holds now and takes PRIMARY with `text` (nothing: no text), for
    // the application of process `pickReader` (nothing: any). False, and logged, when the
    // selection could not be taken.
    bool offer(const std::optional<std::string>& text, std::optional<std::uint32_t> pickReader);
    // True once the pick's text was handed to the reader; another application that reads it
    // meanwhile (a clipboard manager) does not count.
    bool hasServedPick() const { return servedPick; }
    // Offers the user's old selection again, or gives PRIMARY up.
    void giveBack();
    // Answers every request that waits, without blocking.
    void serve();

private:
    void handle(const xcb_generic_event_t& event);
    void answer(const xcb_selection_request_event_t& request);
    bool convert(const xcb_selection_request_event_t& request, xcb_atom_t property);
    std::optional<std::string> readSelection();
    std::optional<xcb_timestamp_t> serverTime();
    // The next event that is `wanted` (the others handled meanwhile), until the read deadline.
    std::optional<xcb_generic_event_t>
    waitForEvent(const std::function<bool(const xcb_generic_event_t&)>& wanted);

    xcb_connection_t* connection;
    std::function<bool()> stopping;
    X11Atoms atoms;
    xcb_window_t window;
    bool owning = false;
    xcb_timestamp_t ownedSince = XCB_CURRENT_TIME;
    // What PRIMARY offers now: the pick, then the user's old selection.
    std::optional<std::string> offered;
    std::optional<std::string> previous;
    bool offersPick = false;
    std::optional<std::uint32_t> reader;
    bool servedPick = false;
};

} // namespace snipwell
