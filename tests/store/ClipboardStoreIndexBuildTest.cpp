// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include "store/SearchIndex.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace snipwell::testing {

// A history of 1,200 entries ("entry 0." to "entry 1199.") as the store kept it before the
// search index.
class ClipboardStoreIndexBuild : public StoreTest {
protected:
    void SetUp() override {
        // SQLite creates a missing database file but not its folder, and no store has been opened
        // yet to make it.
        std::filesystem::create_directories(dataFolder());
        // Ids start at 1 while the names start at 0, so "entry 4." has id 5. Times rise with the
        // number, which makes "entry 1199." the newest. The closing dot lets a search for "entry
        // 17." leave out "entry 170.".
        execute("CREATE TABLE clipboard_items ( id INTEGER PRIMARY KEY AUTOINCREMENT, content "
                "TEXT NOT NULL, content_hash TEXT NOT NULL UNIQUE, preview TEXT NOT NULL, "
                "copy_count INTEGER NOT NULL DEFAULT 1, first_copied_at INTEGER NOT NULL, "
                "last_copied_at INTEGER NOT NULL );"
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1199) "
                "INSERT INTO clipboard_items (content, content_hash, preview, first_copied_at, "
                "last_copied_at) SELECT 'entry ' || i || '.', 'h' || i, 'entry ' || i || '.', "
                "1600000000 + i, 1600000000 + i FROM n;");
    }

    bool building() const {
        return scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = "
                      "'clipboard_search_progress'") != "0";
    }

    // Polls until the build has ended, for at most 30 seconds.
    bool waitForTheBuild() const {
        // The deadline keeps a build that never ends from hanging the whole test run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (building()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    std::vector<std::string> found(const std::string& query) const {
        return previewsOf(store->fetchRecent(query, 100));
    }
};

TEST_F(ClipboardStoreIndexBuild, TheStoreIndexesAnOlderHistoryInTheBackgroundAndGoesOnAfterAStop) {
    // A first start numbered the entries and indexed the newest 200 before it stopped.
    openStore(IndexBuilding::ByCaller);
    sqlite3* db = nullptr;
    sqlite3_open(databaseFile().c_str(), &db);
    EXPECT_EQ(indexEntriesFromBefore(db, 2000).numbered, 1199);
    EXPECT_EQ(indexEntriesFromBefore(db, 200).indexed, 200);
    sqlite3_close(db);
    closeStore();
    // Stopped at once, by the end of the program, or not: either way nothing is lost.
    openStore();
    closeStore();

    LogCapture logs;
    openStore();
    // A second store on the same file, as the capture thread keeps, builds nothing more.
    ClipboardStore captureStore(base, settings, clock);
    EXPECT_EQ(found("entry 17."), std::vector<std::string>{"entry 17."});
    captureStore.insertOrUpdate("entry new.", "Editor");
    ASSERT_TRUE(waitForTheBuild());
    EXPECT_EQ(found("entry 17."), std::vector<std::string>{"entry 17."});
    EXPECT_EQ(found("ntry 119"),
              (std::vector<std::string>{"entry 1199.", "entry 1198.", "entry 1197.", "entry 1196.",
                                        "entry 1195.", "entry 1194.", "entry 1193.", "entry 1192.",
                                        "entry 1191.", "entry 1190.", "entry 119."}));
    closeStore();

    const std::vector<std::string> lines = logs.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("[ClipboardStore] Building the search index for ", 0), 0u)
        << lines.front();
    EXPECT_EQ(lines.back().rfind("[ClipboardStore] Search index built for ", 0), 0u)
        << lines.back();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Building the search index") != std::string::npos;
                            }),
              1);
    // Every entry indexed exactly once.
    execute("CREATE VIRTUAL TABLE index_terms USING fts5vocab(clipboard_search, row)");
    EXPECT_EQ(scalar("SELECT doc FROM index_terms WHERE term = 'ent'"), "1201");
    execute("INSERT INTO clipboard_search(clipboard_search) VALUES ('integrity-check')");
}

TEST_F(ClipboardStoreIndexBuild, AnIndexByIdFromAnEarlierVersionIsMadeAgain) {
    // This index uses the entry id as its row id, so its order is the order of insertion and not
    // that of the last copy.
    execute("CREATE VIRTUAL TABLE clipboard_search USING fts5(content, preview, content='', "
            "detail='none', columnsize=0, tokenize='trigram'); CREATE TABLE "
            "clipboard_search_unindexed (id INTEGER PRIMARY KEY); INSERT INTO "
            "clipboard_search(rowid, content, preview) SELECT id, content, preview FROM "
            "clipboard_items; CREATE TRIGGER clipboard_search_insert AFTER INSERT ON "
            "clipboard_items BEGIN INSERT INTO clipboard_search(rowid, content, preview) VALUES "
            "(new.id, new.content, new.preview); END;"
            // Copied back: the newest now, though not the highest id.
            "UPDATE clipboard_items SET last_copied_at = 1700000000 WHERE id = 5;");
    openStore();
    ASSERT_TRUE(waitForTheBuild());
    // Id 5 is "entry 4.", which now has the latest time. Going by id, the first three would be
    // 1199, 1198 and 1197, and it would be missing.
    EXPECT_EQ(previewsOf(store->fetchRecent("entry", 3)),
              (std::vector<std::string>{"entry 4.", "entry 1199.", "entry 1198."}));
    execute("CREATE VIRTUAL TABLE index_terms USING fts5vocab(clipboard_search, row)");
    // Exactly 1,200 shows that nothing from the earlier index was kept beside the new one.
    EXPECT_EQ(scalar("SELECT doc FROM index_terms WHERE term = 'ent'"), "1200");
}

// The previous version keyed each entry by its time and id. Its history takes copy numbers in
// the order it listed (time, then id), and its index is made again in the background under
// them, with every answer exact meanwhile and after a restart.
TEST_F(ClipboardStoreIndexBuild,
       AnIndexByTimeAndIdFromTheVersionBeforeIsMadeAgainUnderCopyNumbers) {
    execute("CREATE VIRTUAL TABLE clipboard_search USING fts5(content, preview, content='', "
            "detail='none', columnsize=0, tokenize='trigram'); CREATE TABLE "
            "clipboard_search_unindexed (id INTEGER PRIMARY KEY); INSERT INTO "
            "clipboard_search(rowid, content, preview) SELECT last_copied_at * 1073741824 + id, "
            "content, preview FROM clipboard_items; CREATE TRIGGER clipboard_search_insert AFTER "
            "INSERT ON clipboard_items BEGIN INSERT INTO clipboard_search(rowid, content, preview) "
            "VALUES (new.last_copied_at * 1073741824 + new.id, new.content, new.preview); END;"
            // Copied back within the second of the newest.
            "UPDATE clipboard_items SET last_copied_at = 1600001199 WHERE id IN (3, 7);");
    openStore(IndexBuilding::ByCaller);
    const std::vector<std::string> newest{"entry 1199.", "entry 6.", "entry 2."};
    EXPECT_EQ(previewsOf(store->fetchRecent("entry", 3)), newest);
    // A copy back in that same second lists first.
    clock.set(1'600'001'199.5);
    store->incrementCopyCount(1);
    const std::vector<std::string> renewed{"entry 0.", "entry 1199.", "entry 6."};
    EXPECT_EQ(previewsOf(store->fetchRecent("entry", 3)), renewed);
    EXPECT_EQ(previewsOf(store->fetchRecent("ntry 0.", 3)), std::vector<std::string>{"entry 0."});
    sqlite3* db = nullptr;
    sqlite3_open(databaseFile().c_str(), &db);
    EXPECT_EQ(indexEntriesFromBefore(db, 500).status, IndexBatch::Status::More);
    sqlite3_close(db);
    EXPECT_EQ(previewsOf(store->fetchRecent("entry", 3)), renewed);
    closeStore();

    openStore();
    ASSERT_TRUE(waitForTheBuild());
    EXPECT_EQ(previewsOf(store->fetchRecent("entry", 3)), renewed);
    EXPECT_EQ(previewsOf(store->fetchRecent("ntry 6.", 3)), std::vector<std::string>{"entry 6."});
    execute("CREATE VIRTUAL TABLE index_terms USING fts5vocab(clipboard_search, row)");
    EXPECT_EQ(scalar("SELECT doc FROM index_terms WHERE term = 'ent'"), "1200");
    EXPECT_EQ(scalar("SELECT group_concat(id) FROM (SELECT id FROM clipboard_items ORDER BY "
                     "copy_seq DESC LIMIT 4)"),
              "1,1200,7,3");
    EXPECT_EQ(scalar("SELECT MAX(copy_seq) FROM clipboard_items"), "1201");
}

// An index under copy numbers that an earlier version made is made again, and the entries keep
// their numbers: one a clock set back left out of the order of the keys stays searched apart.
TEST_F(ClipboardStoreIndexBuild, AnIndexUnderCopyNumbersIsMadeAgainAndTheNumbersStay) {
    openStore();
    ASSERT_TRUE(waitForTheBuild());
    clock.set(1'600'000'100.0);
    store->incrementCopyCount(50);
    store->deleteEntry(7);
    store->finishRemoval();
    closeStore();
    EXPECT_EQ(scalar("SELECT group_concat(id) FROM clipboard_search_unordered"), "50");
    const auto numbers = query("SELECT id, copy_seq FROM clipboard_items ORDER BY id");
    // Triggers from before the words' boundaries were indexed.
    execute("DROP TRIGGER clipboard_search_update; CREATE TRIGGER clipboard_search_update AFTER "
            "UPDATE OF content ON clipboard_items BEGIN SELECT 1; END;");
    const auto expected = query("SELECT preview FROM clipboard_items WHERE preview LIKE "
                                "'%ntry 49%' ORDER BY last_copied_at DESC, copy_seq DESC");

    openStore(IndexBuilding::ByCaller);
    ASSERT_TRUE(building());
    EXPECT_EQ(query("SELECT id, copy_seq FROM clipboard_items ORDER BY id"), numbers);
    std::vector<std::vector<std::string>> listed;
    for (const auto& preview : found("ntry 49"))
        listed.push_back({preview});
    EXPECT_EQ(listed, expected);
    closeStore();
    openStore();
    ASSERT_TRUE(waitForTheBuild());
    listed.clear();
    for (const auto& preview : found("ntry 49"))
        listed.push_back({preview});
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(query("SELECT id, copy_seq FROM clipboard_items ORDER BY id"), numbers);
    EXPECT_EQ(scalar("SELECT group_concat(id) FROM clipboard_search_unordered"), "50");
}

// An index whose triggers spell the boundaries of words otherwise holds terms no search asks
// for: it is made again.
TEST_F(ClipboardStoreIndexBuild, AnIndexOfBoundariesSpelledOtherwiseIsMadeAgain) {
    openStore();
    ASSERT_TRUE(waitForTheBuild());
    EXPECT_EQ(found("entry 17."), std::vector<std::string>{"entry 17."});
    closeStore();
    std::string triggers;
    for (const auto& row : query("SELECT sql FROM sqlite_master WHERE type = 'trigger'")) {
        std::string sql = row[0];
        for (auto at = sql.find("%xg"); at != std::string::npos; at = sql.find("%xg", at))
            sql.replace(at, 3, "%x-");
        triggers += sql + ";";
    }
    execute("DROP TRIGGER clipboard_search_insert; DROP TRIGGER clipboard_search_delete; DROP "
            "TRIGGER clipboard_search_update; INSERT INTO "
            "clipboard_search_boundaries(clipboard_search_boundaries) VALUES ('delete-all');" +
            triggers);

    openStore();
    ASSERT_TRUE(waitForTheBuild());
    EXPECT_EQ(found("entry 17."), std::vector<std::string>{"entry 17."});
}

} // namespace snipwell::testing
