// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/StoreSyncedHistory.h"

#include "Utils/Log.h"
#include "sync/HistoryMerge.h"
#include "sync/StoreSyncedHistorySql.h"

// The clear marks, what is known of the other devices, and the batches.

namespace snipwell {

namespace {

// Keeps the clear marks and one row per device in the sync tables, and wraps groups of changes in
// a transaction. A batch opens with beginBatch, takes the merge's changes on the same connection
// and ends with commitBatch, which stores the read position in that same transaction, so records
// and position are kept or dropped together. applyOwn wraps one record of this device in the same
// way but writes no read position itself. The put methods log a failed write and tell their caller
// nothing of it.
constexpr Log log("Sync");

} // namespace

using SyncSql::bindOptional;
using SyncSql::optionalColumn;

ClearMarks StoreSyncedHistory::clearMarks() {
    ClearMarks marks;
    if (!db)
        return marks;
    Statement select(db, "SELECT cleared_all, cleared_unpinned FROM sync_clear_marks");
    // A table without a row leaves the marks as they were constructed.
    if (select.prepared() && select.step() == SQLITE_ROW) {
        marks.all = optionalColumn(select, 0);
        marks.unpinned = optionalColumn(select, 1);
    }
    return marks;
}

void StoreSyncedHistory::putClearMarks(const ClearMarks& marks) {
    if (!db)
        return;
    // The id is fixed at 1, so a later call replaces the one row and clearMarks can select without
    // a condition. Both marks are written each time: one left unset goes in as NULL and wipes the
    // stored value, so callers pass the full pair.
    Statement put(db, "INSERT OR REPLACE INTO sync_clear_marks (id, cleared_all, "
                      "cleared_unpinned) VALUES (1, ?, ?)");
    if (!put.prepared())
        return;
    bindOptional(put, 1, marks.all);
    bindOptional(put, 2, marks.unpinned);
    if (put.step() != SQLITE_DONE)
        log.error("Failed to keep the clear marks: " + errorMessage(db));
}

std::optional<DeviceSeen> StoreSyncedHistory::deviceSeen(const DeviceId& device) {
    // Nothing is returned alike for a closed database, a failed statement and a device without a
    // row.
    if (!db)
        return std::nullopt;
    Statement select(db,
                     "SELECT name, named_at, last_record_at FROM sync_devices WHERE device = ?");
    if (!select.prepared())
        return std::nullopt;
    select.bindText(1, device.hex());
    if (select.step() != SQLITE_ROW)
        return std::nullopt;
    return DeviceSeen{select.text(0), select.int64(1), optionalColumn(select, 2)};
}

void StoreSyncedHistory::putDeviceSeen(const DeviceId& device, const DeviceSeen& seen) {
    if (!db)
        return;
    // The update names just these columns because the device's read position sits in the same row.
    // Replacing the whole row here would lose it, and the device's journal would be read again.
    Statement put(db, "INSERT INTO sync_devices (device, name, named_at, last_record_at) VALUES "
                      "(?, ?, ?, ?) ON CONFLICT(device) DO UPDATE SET name = excluded.name, "
                      "named_at = excluded.named_at, last_record_at = excluded.last_record_at");
    if (!put.prepared())
        return;
    put.bindText(1, device.hex());
    put.bindText(2, seen.name);
    put.bindInt64(3, seen.namedAt);
    bindOptional(put, 4, seen.lastRecordAt);
    if (put.step() != SQLITE_DONE)
        log.error("Failed to keep what a device's records say of it: " + errorMessage(db));
}

std::vector<std::pair<DeviceId, DeviceSeen>> StoreSyncedHistory::devicesSeen() {
    std::vector<std::pair<DeviceId, DeviceSeen>> list;
    if (!db)
        return list;
    Statement select(db, "SELECT device, name, named_at, last_record_at FROM sync_devices ORDER "
                         "BY device");
    if (!select.prepared())
        return list;
    while (select.step() == SQLITE_ROW) {
        // This device can have a row of its own, since SyncJournal keeps its name through
        // putDeviceSeen. That row is passed over here, as is an id that does not parse.
        const auto device = DeviceId::fromHex(select.text(0));
        if (device && *device != ownDevice)
            list.emplace_back(
                *device, DeviceSeen{select.text(1), select.int64(2), optionalColumn(select, 3)});
    }
    return list;
}

// A device without a row gets a value-initialised position, the same answer as when the database
// cannot be read.
ReadPosition StoreSyncedHistory::readPosition(const DeviceId& device) {
    if (!db)
        return {};
    Statement select(db, "SELECT read_segment, read_offset, read_sequence FROM sync_devices "
                         "WHERE device = ?");
    if (!select.prepared())
        return {};
    select.bindText(1, device.hex());
    if (select.step() != SQLITE_ROW)
        return {};
    // commitBatch casts these unsigned values to SQLite's signed 64-bit integers, and the casts
    // here undo that: 2^64 - 1 is stored as -1 and comes back as 2^64 - 1.
    return {static_cast<std::uint64_t>(select.int64(0)),
            static_cast<std::uint64_t>(select.int64(1)),
            static_cast<std::uint64_t>(select.int64(2))};
}

bool StoreSyncedHistory::beginBatch() {
    if (!db)
        return false;
    // IMMEDIATE takes the write lock at the start. With a plain BEGIN the batch could read first
    // and then fail at its first write because another connection had written in between.
    if (auto error = execute(db, "BEGIN IMMEDIATE")) {
        log.error("Failed to begin taking in the sync folder's records: " + *error);
        return false;
    }
    return true;
}

// Call it only after beginBatch returned true: it ends that transaction on both paths. Its update
// leaves the name and record time in the device's row alone.
bool StoreSyncedHistory::commitBatch(const DeviceId& device, const ReadPosition& position) {
    Statement put(db, "INSERT INTO sync_devices (device, read_segment, read_offset, "
                      "read_sequence) VALUES (?, ?, ?, ?) ON CONFLICT(device) DO UPDATE SET "
                      "read_segment = excluded.read_segment, read_offset = excluded.read_offset, "
                      "read_sequence = excluded.read_sequence");
    bool kept = put.prepared();
    if (kept) {
        put.bindText(1, device.hex());
        put.bindInt64(2, static_cast<std::int64_t>(position.segment));
        put.bindInt64(3, static_cast<std::int64_t>(position.offset));
        put.bindInt64(4, static_cast<std::int64_t>(position.sequence));
        kept = put.step() == SQLITE_DONE;
    }
    // execute returns an error or nothing, so an empty result is success. COMMIT is not tried when
    // the position could not be stored, since the records would then be merged a second time.
    if (kept && !execute(db, "COMMIT"))
        return true;
    // The message is read before ROLLBACK runs, because each statement on the connection replaces
    // the last error.
    log.error("Failed to keep the sync folder's records: " + errorMessage(db));
    // A COMMIT that fails, for instance on a busy database, can leave the transaction open, and
    // the next BEGIN would then be refused.
    execute(db, "ROLLBACK");
    return false;
}

bool StoreSyncedHistory::applyOwn(const Record& record) {
    if (!db)
        return false;
    if (auto error = execute(db, "BEGIN IMMEDIATE")) {
        log.error("Failed to keep this device's sync record: " + *error);
        return false;
    }
    // The last argument is an empty blob loader, so the merge has no source of image bytes for an
    // own record.
    HistoryMerge::apply(*this, ownDevice, record, {});
    if (!execute(db, "COMMIT"))
        return true;
    execute(db, "ROLLBACK");
    return false;
}

std::vector<JournalWriter::HeldEntry> StoreSyncedHistory::entriesWithoutState() {
    std::vector<JournalWriter::HeldEntry> list;
    if (!db)
        return list;
    // An entry drops out of this list once sync_entries has its hash, so entries already joined
    // are not summarised again at the next start.
    Statement select(db, "SELECT content_hash, content_type, content, source_app, "
                         "first_copied_at, last_copied_at, copy_count, pinned FROM clipboard_items "
                         "WHERE content_hash NOT IN (SELECT content_hash FROM sync_entries) ORDER "
                         "BY id");
    if (!select.prepared())
        return list;
    while (select.step() == SQLITE_ROW) {
        JournalWriter::HeldEntry entry;
        entry.contentHash = select.text(0);
        entry.content.type = contentTypeFromName(select.text(1));
        entry.content.data = select.text(2);
        entry.sourceApp = select.text(3);
        // SyncTime is a thousand times finer than the times in the rows: 1700000000 in a row
        // becomes 1700000000000.
        entry.firstCopiedAt = select.int64(4) * 1000;
        entry.lastCopiedAt = select.int64(5) * 1000;
        entry.copyCount = select.int64(6);
        // The row tells that the entry is pinned but not since when, so its last copy stands in as
        // the time of the pin.
        if (select.int32(7) != 0)
            entry.pin = PinChange{true, entry.lastCopiedAt};
        if (entry.content.type != ContentType::Other)
            list.push_back(std::move(entry));
    }
    return list;
}

} // namespace snipwell
