// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/DeviceId.h"
#include "sync/JournalFiles.h"
#include "sync/ReadPosition.h"
#include "sync/SyncKey.h"
#include "sync/SyncRecord.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace snipwell {

// Reads the records of one device's journal from a read position on, in the order written:
// segment after segment, following a newer snapshot when one replaces the segments it is in.
// It never writes. What it meets:
// - a record that has not fully arrived (the sync engine is still writing the file), a
//   segment not there yet, or an image whose blob has not arrived: it stops before it and
//   reads it at a later call;
// - a record that does not open (another key, or changed, moved, reordered or replayed
//   bytes): skipped; the first of a read is logged, the others are counted in one more
//   line; one that opens but is of a kind a newer version
//   wrote: passed over, with one log line;
// - a conflict copy or an unknown file: ignored, with one log line.
class JournalReader final {
public:
    // Whether a record stops before an image whose blob has not arrived: a reader of another
    // device waits for it, the writer reading its own journal does not.
    enum class Blobs { Awaited, NotAwaited };

    JournalReader(std::string deviceFolder, const DeviceId& device, const SyncKey& key,
                  Blobs blobs = Blobs::Awaited);

    enum class Stop {
        // Everything there is has been read; more may come.
        CaughtUp,
        // `maxRecords` records were handed over; there may be more now.
        Limit,
        // The next record's image blob has not arrived yet.
        BlobPending,
    };
    struct Result {
        ReadPosition position;
        Stop stop = Stop::CaughtUp;
        // Records handed over and records skipped in this call.
        std::size_t records = 0;
        std::size_t skipped = 0;
    };
    using RecordHandler = std::function<void(const Record& record)>;

    // Hands each record after `from` to `handler` (the structural kinds Snapshot and
    // SegmentEnd included), at most `maxRecords`, and tells where to go on.
    Result read(ReadPosition from, std::size_t maxRecords, const RecordHandler& handler);

    // The PNG bytes of an image entry's blob in this device's folder; nothing when it is
    // missing, incomplete or does not open.
    std::optional<std::string> blob(const std::string& contentHash) const;

private:
    struct Listing {
        // Segment and snapshot numbers; true for a snapshot.
        std::map<std::uint64_t, bool> files;
        std::optional<std::uint64_t> newestSnapshot;
    };
    enum class Step { Record, Skipped, PassedOver, NextSegment, Wait, BlobPending };

    Result readRecords(ReadPosition from, std::size_t maxRecords, const RecordHandler& handler);
    Listing list();
    ReadPosition followSnapshot(ReadPosition position, const Listing& listing);
    bool snapshotOpens(std::uint64_t number);
    std::string pathOf(std::uint64_t number, bool snapshot) const;
    Step readOne(ReadPosition& position, const Listing& listing, Record& record);
    void reportOnce(const std::string& text);

    std::string folder;
    DeviceId device;
    SyncKey key;
    Blobs blobs;
    JournalFiles::IgnoredFiles ignored;
    std::set<std::string> reported;
    // True while the first record of a snapshot is looked at, which logs nothing itself.
    bool probing = false;
    // True once a read has told of a record that does not open.
    bool skipTold = false;
};

} // namespace snipwell
