// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/DeviceId.h"
#include "sync/SyncRecord.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace snipwell {

// What the records of every device say about one entry (one content hash) so far. It is
// kept for an entry that is not shown too (a delete's time, the copy counts), so that a
// record that arrives late is judged by everything known, whatever the order of arrival.
struct EntryState {
    std::string contentHash;
    // Absent while the entry is not shown: no record with its content has come, or it was
    // removed (the content goes with it; any record that can bring it back carries it).
    std::optional<EntryContent> content;
    // The device whose record brought the content: its blob folder holds an image's bytes.
    DeviceId contentDevice;
    // Of the latest copy.
    std::string sourceApp;
    std::optional<SyncTime> firstCopiedAt;
    std::optional<SyncTime> lastCopiedAt;
    DeviceId lastCopiedBy;
    // Each device's own copies of the entry, as its latest record counts them.
    std::map<DeviceId, std::int64_t> copyCounts;
    // The latest pin change, and the device that made it (the larger id wins a tie).
    std::optional<PinChange> pin;
    DeviceId pinnedBy;
    std::optional<SyncTime> deletedAt;

    // The entry's copy count: the sum of the devices' own counts.
    std::int64_t copyCount() const;
    bool pinned() const { return pin && pin->pinned; }

    bool operator==(const EntryState&) const = default;
};

// The latest clear-all of any device, of each kind.
struct ClearMarks {
    // Every entry last copied at or before it is removed.
    std::optional<SyncTime> all;
    // Every entry last copied at or before it is removed unless it is pinned or its pin
    // changed after it.
    std::optional<SyncTime> unpinned;

    bool operator==(const ClearMarks&) const = default;
};

} // namespace snipwell
