// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/EntryCount.h"

#include "Utils/Log.h"
#include "store/Statement.h"

namespace snipwell {

namespace {

// Counts the rows of clipboard_items, and keeps one connection's running number of those not
// pinned. A read compares SQLite's data_version with the one noted at the last count and counts
// the table again when they differ or no number is held. That version stays the same for the
// connection's own commits, so its own inserts and deletes must be reported through changedBy() or
// forget().
constexpr Log log("ClipboardStore");

// Preparing is enough: it fails when the table or column is missing.
bool hasOldEntryCount(sqlite3* db) {
    return Statement(db, "SELECT unpinned FROM clipboard_counts LIMIT 0").prepared();
}

// Changes whenever another connection, of this process or another, commits a write.
std::optional<std::int64_t> dataVersion(sqlite3* db) {
    Statement version(db, "PRAGMA data_version");
    if (!version.prepared() || version.step() != SQLITE_ROW)
        return std::nullopt;
    return version.int64(0);
}

std::int64_t countOf(sqlite3* db, const char* sql) {
    Statement count(db, sql);
    if (!count.prepared() || count.step() != SQLITE_ROW)
        return 0;
    return count.int64(0);
}

} // namespace

std::int64_t countEntries(sqlite3* db) {
    // Counted from the table, which no other writer can make disagree; SQLite counts the rows
    // through the smallest index.
    return countOf(db, "SELECT COUNT(*) FROM clipboard_items");
}

std::int64_t countPinned(sqlite3* db) {
    return countOf(db, "SELECT COUNT(*) FROM clipboard_items WHERE pinned != 0");
}

void migrateEntryCount(sqlite3* db) {
    if (hasOldEntryCount(db)) {
        if (auto error = execute(db, "BEGIN IMMEDIATE; DROP TRIGGER IF EXISTS "
                                     "clipboard_counts_insert; DROP TRIGGER IF EXISTS "
                                     "clipboard_counts_delete; DROP TRIGGER IF EXISTS "
                                     "clipboard_counts_update; DROP TABLE clipboard_counts; "
                                     "COMMIT;")) {
            // A statement failing midway leaves the transaction open; this closes it and keeps the
            // old table for a later attempt.
            execute(db, "ROLLBACK");
            log.info("Migration drop entry count: " + *error);
        }
    }
    if (auto error = execute(db, "CREATE INDEX IF NOT EXISTS idx_unpinned_last_copied_at ON "
                                 "clipboard_items(last_copied_at) WHERE pinned = 0"))
        log.info("Migration add unpinned index: " + *error);
}

std::optional<std::int64_t> UnpinnedCount::read(sqlite3* db) {
    // Read before counting: a commit landing in between leaves an older version noted, so the next
    // read counts again.
    const auto version = dataVersion(db);
    if (!version)
        return std::nullopt;
    if (count && *version == countedAtVersion)
        return count;
    Statement counted(db, "SELECT COUNT(*) FROM clipboard_items WHERE pinned = 0");
    if (!counted.prepared() || counted.step() != SQLITE_ROW) {
        count.reset();
        return std::nullopt;
    }
    count = counted.int64(0);
    countedAtVersion = *version;
    return count;
}

void UnpinnedCount::changedBy(std::int64_t entries) {
    // With no number held there is nothing to move, as the next read counts the table itself.
    // Holding 40, a change of -3 gives 37.
    if (count)
        *count += entries;
}

} // namespace snipwell
