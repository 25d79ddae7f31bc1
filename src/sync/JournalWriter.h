// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/DeviceId.h"
#include "sync/OwnJournalState.h"
#include "sync/ReadPosition.h"
#include "sync/SyncKey.h"
#include "sync/SyncRecord.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace snipwell {

// Appends this device's records to its own folder of the sync folder, the only writer of
// that folder: records go into the current segment until it reaches its size, then a
// SegmentEnd closes it and the next one begins. Image bytes go into sealed blobs, written
// before the record that names them. It knows what its own records hold (each entry's own
// state, without the contents), which gives the running copy counts and tells when the
// journal has grown much larger than that and is compacted into a snapshot.
// Meant for the capture worker: an append follows the store's write of the same change.
class JournalWriter final {
public:
    struct Limits {
        std::uint64_t segmentBytes = 1U << 20;
        // Compaction waits until the journal is this large and `compactRatio` times larger
        // than a snapshot of what it holds would be.
        std::uint64_t compactMinimumBytes = 1U << 20;
        std::uint64_t compactRatio = 4;
    };

    // Makes the device's folder when it is missing and reads its journal; a record cut short
    // at the end (the program stopped while writing it) is cut off. Nothing (logged) when the
    // sync folder is not there or the device's folder cannot be made.
    static std::optional<JournalWriter> open(const std::string& syncFolder, const DeviceId& device,
                                             const SyncKey& key, Limits limits);

    // Each returns the record as written, for HistoryMerge::apply on the device's own history,
    // or nothing (logged) when it could not be written. A copy's count is filled in.
    std::optional<Record> appendCopy(RecordKind kind, const std::string& contentHash,
                                     const EntryContent& content, const std::string& sourceApp,
                                     SyncTime at);
    std::optional<Record> appendPin(const std::string& contentHash, const EntryContent& content,
                                    SyncTime at);
    std::optional<Record> appendUnpin(const std::string& contentHash, const EntryContent& content,
                                      SyncTime at);
    std::optional<Record> appendDelete(const std::string& contentHash, SyncTime at);
    std::optional<Record> appendClearAll(SyncTime at, bool keepPinned);
    std::optional<Record> appendDeviceName(const std::string& name, SyncTime at);

    // An entry the history held before this journal began (sync turned on with a history, or
    // a journal begun again under a new key), as the history has it.
    struct HeldEntry {
        std::string contentHash;
        EntryContent content;
        std::string sourceApp;
        SyncTime firstCopiedAt = 0;
        SyncTime lastCopiedAt = 0;
        std::int64_t copyCount = 1;
        std::optional<PinChange> pin;
    };
    // One summary record; later copies of the entry count on from its count.
    std::optional<Record> appendHeldEntry(const HeldEntry& entry);

    // Seals an image's PNG bytes into the blob of its content hash unless it is there
    // already. False (logged) when it cannot be written.
    bool putBlob(const std::string& contentHash, std::string_view png);

    // What the device's history holds of an entry now: a text's or file list's content, or
    // for an image any content of type Image; nothing when it holds no such entry.
    using ContentSource = std::function<std::optional<EntryContent>(const std::string& hash)>;
    // Compacts when the journal is as much larger than its snapshot as the limits say.
    bool compactIfLarge(const ContentSource& contents);
    // Writes a snapshot of everything the journal holds (entries with the content the history
    // still has, the clear marks), then removes the segments it replaces and the blobs no
    // longer named. False (logged) when the snapshot could not be written; nothing is removed.
    bool compact(const ContentSource& contents);

    // The bytes of the device's segments and snapshot.
    std::uint64_t journalBytes() const { return totalBytes; }
    // The position after the last record written.
    const ReadPosition& end() const { return position; }

private:
    JournalWriter(std::string syncFolder, const DeviceId& device, const SyncKey& key,
                  Limits limits);
    bool readOwnJournal();
    void cutOffTail();
    void take(const Record& record);
    // Seals and appends one record at the current position; rolls over afterwards.
    std::optional<Record> append(Record record);
    bool writeFrame(const Record& record);
    // Removes the segments and snapshots below `snapshot`, and the blobs not in `keptBlobs`
    // unless that is null.
    void removeReplaced(std::uint64_t snapshot, const std::set<std::string>* keptBlobs);

    std::string folder;
    DeviceId device;
    SyncKey key;
    Limits limits;
    ReadPosition position;
    std::uint64_t totalBytes = 0;
    OwnJournalState own;
};

} // namespace snipwell
