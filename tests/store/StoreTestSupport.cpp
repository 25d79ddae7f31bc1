// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>

namespace snipwell::testing {

// Gives each store test its own temporary folder, opens the store under test on it, and reads or
// alters the database behind the store's back. All SQL goes through one helper that opens and
// closes its own connection per call, so its effects reach the store only through the file. Failed
// SQL is recorded as a test failure and the test goes on.
StoreTest::StoreTest() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/snipwell-store-XXXXXX";
    if (mkdtemp(pattern.data()))
        base = pattern;
    EXPECT_FALSE(base.empty()) << "cannot create a temporary folder";
}

StoreTest::~StoreTest() {
    // The store must go before its folder: as a member it would otherwise be destroyed only after
    // this body had removed the files.
    store.reset();
    std::error_code ignored;
    if (!base.empty())
        std::filesystem::remove_all(base, ignored);
}

ClipboardStore& StoreTest::openStore(IndexBuilding building, std::chrono::milliseconds lockWait) {
    // The new store is built before the assignment destroys an old one; call closeStore() first
    // when the two must not overlap.
    store = std::make_unique<ClipboardStore>(base, settings, clock, building, lockWait);
    return *store;
}

std::vector<std::vector<std::string>> StoreTest::query(const std::string& sql) const {
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databaseFile().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << databaseFile();
        // SQLite usually hands out a connection even when opening fails, and it still has to be
        // closed.
        sqlite3_close(db);
        return rows;
    }
    char* error = nullptr;
    const auto collect = [](void* target, int columns, char** values, char**) {
        auto& out = *static_cast<std::vector<std::vector<std::string>>*>(target);
        out.emplace_back();
        for (int i = 0; i < columns; ++i)
            out.back().emplace_back(values[i] ? values[i] : "NULL");
        return 0;
    };
    if (sqlite3_exec(db, sql.c_str(), collect, &rows, &error) != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << (error ? error : "?");
    sqlite3_free(error);
    sqlite3_close(db);
    return rows;
}

void StoreTest::execute(const std::string& sql) const {
    query(sql);
}

std::string StoreTest::scalar(const std::string& sql) const {
    const auto rows = query(sql);
    if (rows.empty() || rows.front().empty())
        return "<no row>";
    return rows.front().front();
}

void StoreTest::refuse(const std::string& operation) const {
    // The trigger stays in the schema and fires per row, so a statement that touches no row still
    // succeeds.
    execute("CREATE TRIGGER refuse_" + operation + " BEFORE " + operation +
            " ON clipboard_items BEGIN SELECT RAISE(ABORT, 'refused'); END;");
}

std::vector<std::string> previewsOf(const std::vector<ClipboardItem>& items) {
    std::vector<std::string> previews;
    for (const auto& item : items)
        previews.push_back(item.preview);
    return previews;
}

std::int64_t secondsOf(TimePoint time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

} // namespace snipwell::testing
