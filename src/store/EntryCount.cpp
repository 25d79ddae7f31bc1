/*
 * Keeps a running total of unpinned entries in a one-row table, so that reading it costs one row
 * instead of a scan. The migration seeds the total and installs the triggers together; from then
 * on SQLite adjusts it within each change to the entries. When the row cannot be read, the reader
 * falls back to counting the entries themselves.
 */
#include "store/EntryCount.h"

#include "Utils/Log.h"
#include "store/Statement.h"

namespace snipwell {

namespace {

const Log log("ClipboardStore");

// The count from the table itself, as the triggers keep it.
std::optional<std::int64_t> countedAgain(sqlite3* db) {
    Statement count(db, "SELECT COUNT(*) FROM clipboard_items WHERE pinned = 0");
    if (!count.prepared() || count.step() != SQLITE_ROW)
        return std::nullopt;
    return count.int64(0);
}

} // namespace

bool hasEntryCount(sqlite3* db) {
    // Preparing alone answers the question: it fails when the table or column is missing, and no
    // row is read.
    return Statement(db, "SELECT unpinned FROM clipboard_counts LIMIT 0").prepared();
}

std::string entryCountTriggers() {
    // Each comparison yields 1 or 0, so pinning an unpinned entry adds -1 + 0, and pinning it
    // again changes nothing.
    return "CREATE TRIGGER clipboard_counts_insert AFTER INSERT ON clipboard_items BEGIN "
           "UPDATE clipboard_counts SET unpinned = unpinned + (new.pinned = 0); END; "
           "CREATE TRIGGER clipboard_counts_delete AFTER DELETE ON clipboard_items BEGIN "
           "UPDATE clipboard_counts SET unpinned = unpinned - (old.pinned = 0); END; "
           "CREATE TRIGGER clipboard_counts_update AFTER UPDATE OF pinned ON clipboard_items "
           "BEGIN UPDATE clipboard_counts SET unpinned = unpinned - (old.pinned = 0) + "
           "(new.pinned = 0); END;";
}

std::string dropEntryCountTriggers() {
    return "DROP TRIGGER IF EXISTS clipboard_counts_insert; DROP TRIGGER IF EXISTS "
           "clipboard_counts_delete; DROP TRIGGER IF EXISTS clipboard_counts_update;";
}

void migrateAddEntryCount(sqlite3* db) {
    if (hasEntryCount(db))
        return;
    // The write lock is taken before counting, so no other connection can add an entry between the
    // count and the triggers.
    const std::string sql = "BEGIN IMMEDIATE; CREATE TABLE clipboard_counts (unpinned INTEGER "
                            "NOT NULL); INSERT INTO clipboard_counts SELECT COUNT(*) FROM "
                            "clipboard_items WHERE pinned = 0; " +
                            entryCountTriggers() + "COMMIT;";
    if (auto error = execute(db, sql.c_str())) {
        // A statement failing midway can leave the transaction open, which would hold up later
        // changes on this connection.
        execute(db, "ROLLBACK");
        log.info("Migration add entry count: " + *error);
    }
}

std::optional<std::int64_t> unpinnedEntries(sqlite3* db) {
    Statement count(db, "SELECT unpinned FROM clipboard_counts");
    if (count.prepared() && count.step() == SQLITE_ROW)
        return count.int64(0);
    return countedAgain(db);
}

} // namespace snipwell
