// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/EntryState.h"
#include "sync/ReadPosition.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace snipwell {

// What the records of another device say of the device itself, for the status the user sees.
struct DeviceSeen {
    // The name its user gave it, and when; empty while it has none.
    std::string name;
    SyncTime namedAt = 0;
    // The time of its latest record read.
    std::optional<SyncTime> lastRecordAt;

    bool operator==(const DeviceSeen&) const = default;
};

// Reads the PNG bytes of a shown image entry from the blob of the device that brought it;
// nothing when the blob is missing or does not open.
using ImageBytes = std::function<std::optional<std::string>()>;

// The history as the sync reader changes it: implemented by the store's side (with the
// entries' sync states and the read positions in its own tables, on the reader's own
// connection) and by an in-memory history in the tests. HistoryMerge::apply is its one
// writer: the reader thread applies the other devices' records, and the capture worker the
// device's own, as JournalWriter returns them after the store's own write of the change (so
// the entry's state holds this device's count too; the shown count is the sum).
class SyncedHistory {
public:
    virtual ~SyncedHistory() = default;

    virtual std::optional<EntryState> entryState(const std::string& contentHash) = 0;
    // Keeps the state. With content the entry is shown (inserted or updated with these times,
    // count, pin and source); without, its row goes and the state stays. `image` gives an
    // image entry's bytes when the history does not hold them yet.
    virtual void putEntryState(const EntryState& state, const ImageBytes& image) = 0;
    // The shown entries last copied at or before `at`.
    virtual std::vector<EntryState> shownEntriesCopiedUpTo(SyncTime at) = 0;
    virtual ClearMarks clearMarks() = 0;
    virtual void putClearMarks(const ClearMarks& marks) = 0;

    // Nothing for a device whose records were never read.
    virtual std::optional<DeviceSeen> deviceSeen(const DeviceId& device) = 0;
    virtual void putDeviceSeen(const DeviceId& device, const DeviceSeen& seen) = 0;

    // Where the reader of a device goes on; the start when it has read nothing yet.
    virtual ReadPosition readPosition(const DeviceId& device) = 0;
    // A batch holds what the records of one device up to `position` changed: begun before
    // the first put, committed with the new position, so that after a crash the records are
    // read again from the old one, never applied twice. False when it could not be (the
    // batch is then undone).
    virtual bool beginBatch() = 0;
    virtual bool commitBatch(const DeviceId& device, const ReadPosition& position) = 0;
};

} // namespace snipwell
