// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/OwnJournalState.h"

#include "sync/HistoryMerge.h"
#include "sync/Sealing.h"

#include <sodium.h>

#include <algorithm>

namespace snipwell {

namespace {

// What a summary record takes besides its content and source: the hash, times, count, pin,
// the seal.
constexpr std::uint64_t summaryBytes = 112;

// Turns 64 hexadecimal digits into the 32 bytes that key the entries, half the size of the text.
// Another length or a character that is no digit gives nothing.
std::optional<std::array<unsigned char, 32>> hashBytes(const std::string& hex) {
    std::array<unsigned char, 32> bytes{};
    std::size_t length = 0;
    if (hex.size() != 2 * bytes.size() ||
        sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length,
                       nullptr) != 0 ||
        length != bytes.size())
        return std::nullopt;
    return bytes;
}

std::string hexOf(const std::array<unsigned char, 32>& bytes) {
    std::string hex(2 * bytes.size() + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
    hex.pop_back();
    return hex;
}

Record clearRecord(SyncTime at, bool keepPinned) {
    Record clear;
    clear.kind = RecordKind::ClearAll;
    clear.at = at;
    clear.keepPinned = keepPinned;
    return clear;
}

} // namespace

// Joins one copy, or a summary's span of copies, into the entry. An entry copied from 100 to 200
// that takes a span from 50 to 150 ends as 50 to 200 and keeps its source application.
void OwnJournalState::takeCopy(Entry& entry, SyncTime first, SyncTime last,
                               const std::string& sourceApp, std::int64_t count) {
    entry.firstCopiedAt = std::min(entry.firstCopiedAt.value_or(first), first);
    // Of one device the later record wins a tie.
    if (!entry.lastCopiedAt || last >= *entry.lastCopiedAt) {
        entry.lastCopiedAt = last;
        entry.sourceApp = sourceApp;
    }
    // Records carry running totals, so the larger one is kept and nothing is added up: 3 and then
    // 4 give 4, not 7.
    entry.copyCount = std::max(entry.copyCount, count);
}

// Folds one record into the state. Records must come in the order written, because the device name
// and ties in time go to the later one.
void OwnJournalState::take(const Record& record) {
    // Device names and clears concern no single entry, so they are handled before a content hash
    // is asked for.
    if (record.kind == RecordKind::DeviceName) {
        deviceName = record;
        return;
    }
    if (record.kind == RecordKind::ClearAll) {
        marks = HistoryMerge::joined(marks, record);
        return;
    }
    // A record without a well-formed hash ends here, before an entry is made for it.
    const auto hash = hashBytes(record.contentHash);
    if (!hash)
        return;
    // Makes the entry when it is new, so a pin or delete with no copy before it is kept too.
    Entry& entry = entries[*hash];
    // Only the size is kept, for snapshotEstimate. A record without content leaves the last known
    // size.
    if (record.content)
        entry.contentBytes = record.content->data.size();
    // The later change wins, and on a tie the one read last: a pin and then an unpin, both at 10,
    // leave the entry unpinned.
    const auto pinChange = [&entry](const PinChange& change) {
        if (!entry.pin || change.at >= entry.pin->at)
            entry.pin = change;
    };
    switch (record.kind) {
    case RecordKind::NewEntry:
    case RecordKind::Recopy:
        takeCopy(entry, record.at, record.at, record.sourceApp, record.copyCount);
        break;
    case RecordKind::Pin:
    case RecordKind::Unpin:
        pinChange({record.kind == RecordKind::Pin, record.at});
        break;
    // The entry stays, with the latest deletion time beside its copies, so its count goes on if it
    // is copied again.
    case RecordKind::Delete:
        entry.deletedAt = std::max(entry.deletedAt.value_or(record.at), record.at);
        break;
    // Each part of a summary is optional and joined by the same rules as single records, so a
    // summary may meet an entry that already has state.
    case RecordKind::Summary:
        if (record.lastCopiedAt)
            takeCopy(entry, record.firstCopiedAt.value_or(*record.lastCopiedAt),
                     *record.lastCopiedAt, record.sourceApp, record.copyCount);
        if (record.pin)
            pinChange(*record.pin);
        if (record.deletedAt)
            entry.deletedAt =
                std::max(entry.deletedAt.value_or(*record.deletedAt), *record.deletedAt);
        break;
    default:
        break;
    }
}

// An unknown or malformed hash gives 0, from which appendCopy makes 1.
std::int64_t OwnJournalState::copyCount(const std::string& contentHash) const {
    const auto hash = hashBytes(contentHash);
    const auto found = hash ? entries.find(*hash) : entries.end();
    return found == entries.end() ? 0 : found->second.copyCount;
}

// Gives the state back as records: the name, the clear marks, then one summary for each entry,
// deleted ones included. The summaries carry no content, since only its size is held here.
std::vector<Record> OwnJournalState::snapshotRecords() const {
    std::vector<Record> records;
    if (deviceName)
        records.push_back(*deviceName);
    if (marks.all)
        records.push_back(clearRecord(*marks.all, false));
    if (marks.unpinned)
        records.push_back(clearRecord(*marks.unpinned, true));
    for (const auto& [hash, entry] : entries) {
        Record summary;
        summary.kind = RecordKind::Summary;
        summary.contentHash = hexOf(hash);
        summary.sourceApp = entry.sourceApp;
        summary.firstCopiedAt = entry.firstCopiedAt;
        summary.lastCopiedAt = entry.lastCopiedAt;
        summary.copyCount = entry.copyCount;
        summary.pin = entry.pin;
        summary.deletedAt = entry.deletedAt;
        records.push_back(std::move(summary));
    }
    return records;
}

// Adds a fixed part to the sum over the entries: one with a source name of 10 bytes and 1000 bytes
// of content adds 112 + 10 + 1000 = 1122.
std::uint64_t OwnJournalState::snapshotEstimate() const {
    std::uint64_t bytes = 8 + 6 * Sealing::recordOverhead;
    for (const auto& [hash, entry] : entries)
        bytes += summaryBytes + entry.sourceApp.size() + entry.contentBytes;
    return bytes;
}

} // namespace snipwell
