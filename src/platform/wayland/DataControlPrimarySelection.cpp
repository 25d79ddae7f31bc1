// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/DataControlPrimarySelection.h"

#include "Utils/Log.h"

#include <wlr-data-control-unstable-v1-client-protocol.h>

#include <algorithm>
#include <utility>

namespace snipwell {

namespace {

// Holds the newest mouse selection offer until it has settled, then gives it up once. offered()
// replaces what is held and notes the time, pollTimeout() says how long to wait, and takeSettled()
// returns the offer or drops it as the program's own. Offers not returned to the caller are
// destroyed here.
constexpr Log log("WaylandDataControlSource");

using Clock = SelectionSettling::TimePoint::clock;

} // namespace

DataControlPrimarySelection::~DataControlPrimarySelection() {
    discardHeld();
}

void DataControlPrimarySelection::follow(bool wanted, std::uint32_t managerVersion) {
    // An unchanged wish ends here, so repeated calls do not repeat the log lines.
    if (wanted == settling.isEnabled())
        return;
    settling.setEnabled(wanted);
    if (!wanted) {
        discardHeld();
        log.info("No longer watching the mouse selection.");
    } else if (managerVersion < 2) {
        log.info("The desktop offers no mouse selection to record: its data control has no "
                 "primary selection.");
    } else {
        log.info("Watching the mouse selection through data control.");
    }
}

void DataControlPrimarySelection::offered(Offer newest, bool isSelection) {
    // Each step of a drag may replace the offer: only the newest counts.
    discardHeld();
    if (!isSelection || !newest.offer || !settling.isEnabled()) {
        if (newest.offer)
            zwlr_data_control_offer_v1_destroy(newest.offer);
        settling.cancel();
        return;
    }
    held = std::move(newest);
    // Noted on arrival, because another window may be active by the time the offer has settled.
    held.isOwn = ownWindowActive;
    settling.changed(Clock::now());
}

int DataControlPrimarySelection::pollTimeout() const {
    const auto look = settling.nextLook();
    if (!look)
        return -1;
    // Rounded up: 0.4 ms left gives 1, where 0 would make poll() return before the look is due.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*look - Clock::now());
    // An overdue look gives 0, since a negative timeout would make poll() wait without limit.
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

std::optional<DataControlPrimarySelection::Offer> DataControlPrimarySelection::takeSettled() {
    if (!settling.look(Clock::now(), false))
        return std::nullopt;
    if (held.isOwn) {
        log.info("The mouse selection is the program's own — not recorded.");
        discardHeld();
        return std::nullopt;
    }
    // Emptying the held offer keeps a later discardHeld() from destroying what the caller now
    // owns.
    return std::exchange(held, {});
}

void DataControlPrimarySelection::discardHeld() {
    if (held.offer)
        zwlr_data_control_offer_v1_destroy(held.offer);
    held = {};
}

} // namespace snipwell
