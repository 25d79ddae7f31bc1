// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/HistoryReader.h"

#include "Utils/Log.h"
#include "store/EntryCount.h"
#include "store/HistoryQueries.h"
#include "store/SearchIndex.h"
#include "store/Statement.h"

namespace snipwell {

namespace {

constexpr Log log("ClipboardStore");

} // namespace

HistoryReader::HistoryReader(const std::string& databaseFile, ReaderAccess access,
                             std::chrono::milliseconds lockWait)
    : databaseFile(databaseFile), access(access), lockWait(lockWait) {
    open();
}

HistoryReader::~HistoryReader() {
    if (db)
        sqlite3_close(db);
}

void HistoryReader::open() {
    if (databaseFile.empty())
        return;
    // Never created here: a file missing at the path is one the store has not made yet.
    const int flags = access == ReaderAccess::KeepsCounts
                          ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW
                          : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(databaseFile.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        log.error("Failed to open database for searching: " + errorMessage(db));
        sqlite3_close(db);
        db = nullptr;
        return;
    }
    opened = databaseFilesAt(databaseFile);
    sqlite3_busy_timeout(db, static_cast<int>(lockWait.count()));
    execute(db, mapDatabaseStatement);
    registerSearchFunctions(db);
}

void HistoryReader::followDatabaseFile() {
    if (!db)
        return;
    if (!writerWentOn(databaseFile, opened))
        return;
    const std::lock_guard lock(connection);
    if (db)
        sqlite3_close(db);
    db = nullptr;
    opened = {};
    open();
}

std::vector<ClipboardItem> HistoryReader::fetchRecent(const std::optional<std::string>& searchQuery,
                                                      long limit) {
    followDatabaseFile();
    if (!db)
        return {};
    // One read transaction for the whole listing, begun and ended here, where none of its
    // statements runs. Inside the listing an interrupt can fail the end of a transaction while
    // another statement is open, and a transaction left open would keep the snapshot of that
    // listing for every later one. Beginning also clears an interrupt that came too late for
    // the listing before.
    endTransaction();
    execute(db, "BEGIN");
    auto items = fetchHistory(db, searchQuery, limit);
    // The counts a reader that keeps them stored are kept; nothing else was written.
    if (access == ReaderAccess::KeepsCounts && !sqlite3_get_autocommit(db))
        execute(db, "COMMIT");
    endTransaction();
    return items;
}

std::optional<std::string> HistoryReader::fullContent(std::int64_t id) {
    followDatabaseFile();
    if (!db)
        return std::nullopt;
    return readFullContent(db, id);
}

std::int64_t HistoryReader::entryCount() {
    followDatabaseFile();
    return db ? countEntries(db) : 0;
}

std::int64_t HistoryReader::pinnedCount() {
    followDatabaseFile();
    return db ? countPinned(db) : 0;
}

void HistoryReader::endTransaction() const {
    // An interrupt as it ends leaves it open; the next listing ends it first.
    if (!sqlite3_get_autocommit(db))
        execute(db, "ROLLBACK");
}

void HistoryReader::interrupt() {
    const std::lock_guard lock(connection);
    if (db)
        sqlite3_interrupt(db);
}

} // namespace snipwell
