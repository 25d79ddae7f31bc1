// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SelectionSettling.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct zwlr_data_control_offer_v1;

namespace snipwell {

// The primary selection (what the mouse selects) as Wayland's data control offers it: watched
// only while wanted, so that nothing changes for users who keep it off; of a burst of offers
// only the newest is kept, and it is read once no new one came for the settle time. Data
// control shows no pointer, so a held button cannot defer it; nor does it name the offer's
// client, so an offer that comes while one of the program's own windows is active is taken for
// the program's own (a selection in its search field) and not read. Capture thread only.
class DataControlPrimarySelection final {
public:
    struct Offer {
        zwlr_data_control_offer_v1* offer = nullptr;
        std::vector<std::string> targets;
        bool isOwn = false;
    };

    // `ownWindowActive`, set from any thread, outlives this object.
    explicit DataControlPrimarySelection(const std::atomic<bool>& ownWindowActive)
        : ownWindowActive(ownWindowActive) {}
    // Destroys the offer still held.
    ~DataControlPrimarySelection();
    DataControlPrimarySelection(const DataControlPrimarySelection&) = delete;
    DataControlPrimarySelection& operator=(const DataControlPrimarySelection&) = delete;

    // Follows the wish and logs each change of it; a manager below version 2 has no primary
    // selection.
    void follow(bool wanted, std::uint32_t managerVersion);
    // A primary_selection event, its offer (null: cleared) now this object's. One that is not
    // `isSelection` (what the selection held at binding, DataControlStartState) is not read.
    void offered(Offer newest, bool isSelection);

    // The poll() timeout until the next look in milliseconds; -1 while nothing waits.
    int pollTimeout() const;
    // The offer to read now, once it has settled; the caller destroys it after the read.
    std::optional<Offer> takeSettled();

private:
    void discardHeld();

    const std::atomic<bool>& ownWindowActive;
    SelectionSettling settling;
    Offer held;
};

} // namespace snipwell
