// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ClipboardItem.h"

#include <cstdint>
#include <optional>
#include <string>

namespace snipwell {

// Milliseconds since 1970 (UTC), the time of every record.
using SyncTime = std::int64_t;

// What one record of a device's journal says. The numbers are the stored kind byte and never
// change; a reader skips a kind it does not know.
enum class RecordKind : std::uint8_t {
    // A capture whose hash the history did not hold.
    NewEntry = 1,
    // A capture of a held entry again, or its copy back from the history.
    Recopy = 2,
    Pin = 3,
    Unpin = 4,
    Delete = 5,
    ClearAll = 6,
    // All a device's journal still holds about one entry, written by compaction.
    Summary = 7,
    // The first record of a snapshot: the segments below `replacesBelow` are replaced.
    Snapshot = 8,
    // The last record of a segment: the journal goes on in the next one.
    SegmentEnd = 9,
    // The name the user gave the writing device.
    DeviceName = 10,
};

// The content of an entry, as every device stores it. Text: the text; File: the paths joined
// by line feeds; Image: no data, the PNG bytes are the blob named after the content hash in
// the writing device's folder.
struct EntryContent {
    ContentType type = ContentType::Text;
    std::string data;

    bool operator==(const EntryContent&) const = default;
};

// The pin state an entry was given and when.
struct PinChange {
    bool pinned = false;
    SyncTime at = 0;

    bool operator==(const PinChange&) const = default;
};

// One record. Which fields count depends on the kind:
// - NewEntry, Recopy: contentHash, content, sourceApp, at (the copy), copyCount (the writing
//   device's own copies of this entry so far, this one included).
// - Pin, Unpin: contentHash, content, at; Delete: contentHash, at.
// - ClearAll: at, keepPinned.
// - Summary: contentHash, content (absent when the writer no longer held it), sourceApp,
//   firstCopiedAt, lastCopiedAt, copyCount, pin, deletedAt.
// - DeviceName: deviceName, at.
// - Snapshot: replacesBelow. SegmentEnd: nothing.
// Every record that can bring an entry into a history (a copy, a pin change) carries its
// content, so that a reader never needs an older record of another device to show it.
struct Record {
    RecordKind kind = RecordKind::NewEntry;
    std::string contentHash;
    std::optional<EntryContent> content;
    std::string sourceApp;
    SyncTime at = 0;
    std::int64_t copyCount = 0;
    bool keepPinned = false;
    // Summary only.
    std::optional<SyncTime> firstCopiedAt;
    std::optional<SyncTime> lastCopiedAt;
    std::optional<PinChange> pin;
    std::optional<SyncTime> deletedAt;
    // Snapshot only.
    std::uint64_t replacesBelow = 0;
    // DeviceName only.
    std::string deviceName;

    bool operator==(const Record&) const = default;
};

} // namespace snipwell
