/*
 * Opens a second, read-only connection and passes listings to fetchHistory; a null db, left by an
 * empty path or a failed open, makes later calls do nothing.
 */
#include "store/HistoryReader.h"

#include "Utils/Log.h"
#include "store/HistoryQueries.h"
#include "store/SearchIndex.h"
#include "store/Statement.h"

namespace snipwell {

namespace {

const Log log("ClipboardStore");

} // namespace

HistoryReader::HistoryReader(const std::string& databaseFile) {
    if (databaseFile.empty())
        return;
    if (sqlite3_open_v2(databaseFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // The message is read from the failed handle, so this comes before the close that frees
        // it.
        log.error("Failed to open database for searching: " + errorMessage(db));
        sqlite3_close(db);
        db = nullptr;
        return;
    }
    sqlite3_busy_timeout(db, lockWaitMilliseconds);
    execute(db, mapDatabaseStatement);
    // SQL functions belong to one connection; without this the search statements, which call
    // snipwell_contains, would not prepare here.
    registerSearchFunctions(db);
}

HistoryReader::~HistoryReader() {
    if (db)
        sqlite3_close(db);
}

std::vector<ClipboardItem> HistoryReader::fetchRecent(const std::optional<std::string>& searchQuery,
                                                      long limit) const {
    if (!db)
        return {};
    return fetchHistory(db, searchQuery, limit);
}

void HistoryReader::interrupt() {
    if (db)
        sqlite3_interrupt(db);
}

} // namespace snipwell
