// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include "store/SearchIndex.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace snipwell::testing {

namespace fs = std::filesystem;
using Previews = std::vector<std::string>;

// A history of 1,200 entries ("entry 0." to "entry 1199.", ids 1 to 1200) as the store kept it
// before the copy numbers and the search index, three entries to a second: the entries of one
// second list by id.
class ClipboardStoreNumbering : public StoreTest {
protected:
    void SetUp() override { makeOlderHistory(); }

    void makeOlderHistory() {
        closeStore();
        fs::remove_all(dataFolder());
        fs::create_directories(dataFolder());
        execute("CREATE TABLE clipboard_items ( id INTEGER PRIMARY KEY AUTOINCREMENT, content "
                "TEXT NOT NULL, content_hash TEXT NOT NULL UNIQUE, preview TEXT NOT NULL, "
                "copy_count INTEGER NOT NULL DEFAULT 1, first_copied_at INTEGER NOT NULL, "
                "last_copied_at INTEGER NOT NULL ); CREATE INDEX idx_last_copied_at ON "
                "clipboard_items(last_copied_at);"
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1199) "
                "INSERT INTO clipboard_items (content, content_hash, preview, first_copied_at, "
                "last_copied_at) SELECT 'entry ' || i || '.', 'h' || i, 'entry ' || i || '.', "
                "1600000000 + i / 3, 1600000000 + i / 3 FROM n;");
    }

    // Through a connection of its own, as the builder's.
    IndexBatch batch(std::int64_t entries) const {
        sqlite3* db = nullptr;
        sqlite3_open(databaseFile().c_str(), &db);
        const IndexBatch done = indexEntriesFromBefore(db, entries);
        sqlite3_close(db);
        return done;
    }

    void finishTheBuild() const {
        int batches = 0;
        while (batch(100'000).status == IndexBatch::Status::More)
            ASSERT_LT(++batches, 100);
    }

    // Polls until the builder has ended, for at most 30 seconds.
    bool waitForTheBuild() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (scalar("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                      "('clipboard_search_progress', 'clipboard_copy_numbering')") != "0") {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // The ids of the whole listing, newest first.
    std::vector<std::int64_t> listed() const {
        std::vector<std::int64_t> ids;
        for (const auto& item : store->fetchRecent(std::nullopt, -1))
            ids.push_back(item.id);
        return ids;
    }

    // The order the version before listed in: time, then id.
    std::vector<std::int64_t> olderOrder() const {
        std::vector<std::int64_t> ids;
        for (const auto& row : query("SELECT id FROM clipboard_items ORDER BY last_copied_at "
                                     "DESC, id DESC"))
            ids.push_back(std::stoll(row[0]));
        return ids;
    }

    // The index is whole, and no entry is searched apart for being out of the order of the keys.
    void expectTheIndexInOrder() const {
        execute("INSERT INTO clipboard_search(clipboard_search) VALUES ('integrity-check')");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM clipboard_search_unordered"), "0");
    }
};

TEST_F(ClipboardStoreNumbering, AnOlderHistoryIsNumberedInTheBackgroundAndGoesOnAfterARestart) {
    openStore(IndexBuilding::ByCaller);
    // The open numbers the newest entry alone, with the number of the entries there are.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM clipboard_items WHERE copy_seq IS NULL"), "1199");
    EXPECT_EQ(scalar("SELECT copy_seq FROM clipboard_items WHERE id = 1200"), "1200");
    const std::vector<std::int64_t> order = olderOrder();
    EXPECT_EQ(listed(), order);
    // The index waits for the numbers.
    const IndexBatch first = batch(500);
    EXPECT_EQ(first.numbered, 500);
    EXPECT_EQ(first.indexed, 0);
    EXPECT_EQ(listed(), order);
    EXPECT_EQ(previewsOf(store->fetchRecent("ntry 1", 4)),
              (Previews{"entry 1199.", "entry 1198.", "entry 1197.", "entry 1196."}));
    closeStore();

    LogCapture logs;
    openStore();
    ASSERT_TRUE(waitForTheBuild());
    EXPECT_EQ(listed(), order);
    EXPECT_EQ(previewsOf(store->fetchRecent("ntry 1", 4)),
              (Previews{"entry 1199.", "entry 1198.", "entry 1197.", "entry 1196."}));
    // The numbers the open of the version before gave in one go.
    EXPECT_EQ(query("SELECT id, copy_seq FROM clipboard_items ORDER BY id"),
              query("SELECT id, row_number() OVER (ORDER BY last_copied_at, id) FROM "
                    "clipboard_items ORDER BY id"));
    expectTheIndexInOrder();
    closeStore();
    ASSERT_GE(logs.lines().size(), 4u);
    EXPECT_EQ(logs.lines()[0], "[ClipboardStore] Numbering the copies of 699 entries");
    EXPECT_EQ(logs.lines()[1].rfind("[ClipboardStore] Copies of 699 entries numbered in ", 0), 0u)
        << logs.lines()[1];
    EXPECT_EQ(logs.lines()[2], "[ClipboardStore] Building the search index for 1200 entries");
}

TEST_F(ClipboardStoreNumbering, CopiesMadeMeanwhileListFirstAndRetentionTakesTheOldest) {
    openStore(IndexBuilding::ByCaller);
    batch(300);
    // Within the second of the newest entries.
    clock.set(1'600'000'399.5);
    struct Case {
        const char* name;
        std::function<void()> copy;
        std::string first;
    };
    const Case cases[] = {
        {"a new text", [&] { store->insertOrUpdate("a new text", "Editor"); }, "a new text"},
        {"a copy back of an entry without a number", [&] { store->incrementCopyCount(10); },
         "entry 9."},
        {"a re-copy of an entry without a number",
         [&] { store->insertOrUpdate("entry 20.", "Editor"); }, "entry 20."},
        {"a copy back of a numbered entry", [&] { store->incrementCopyCount(1000); }, "entry 999."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.copy();
        EXPECT_EQ(previewsOf(store->fetchRecent(std::nullopt, 1)), Previews{c.first});
        EXPECT_EQ(previewsOf(store->fetchRecent(c.first, 1)), Previews{c.first});
    }
    EXPECT_EQ(previewsOf(store->fetchRecent("entry", 4)),
              (Previews{"entry 999.", "entry 20.", "entry 9.", "entry 1199."}));

    // The oldest 201 go, the last of them in the middle of a second (ids 202 to 204).
    settings.setInteger("maxItemCount", 1001);
    store->insertOrUpdate("over the limit", "Editor");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM clipboard_items"), "1001");
    EXPECT_EQ(scalar("SELECT MIN(id) FROM clipboard_items WHERE id NOT IN (10, 20)"), "204");

    const std::vector<std::int64_t> meanwhile = listed();
    finishTheBuild();
    EXPECT_EQ(listed(), meanwhile);
    expectTheIndexInOrder();
}

// A clearing removes the entries that hold the numbers above those left to give; a copy after
// it still lists first, and the numbering goes on below it.
TEST_F(ClipboardStoreNumbering, ACopyAfterAClearingDuringTheNumberingListsAboveWhatIsLeft) {
    struct Case {
        const char* name;
        std::function<void(ClipboardStore&)> clear;
        Previews listed;
    };
    const Case cases[] = {
        {"keeping the pins",
         [](ClipboardStore& s) { s.deleteAllUnpinned(); },
         {"and another", "after the clearing", "entry 5.", "entry 4."}},
        {"of everything",
         [](ClipboardStore& s) { s.deleteAll(); },
         {"and another", "after the clearing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeOlderHistory();
        openStore(IndexBuilding::ByCaller);
        batch(300);
        // Among the oldest, not numbered yet.
        store->setPinned(5, true);
        store->setPinned(6, true);
        c.clear(*store);
        store->finishRemoval();
        store->insertOrUpdate("after the clearing", "Editor");
        store->insertOrUpdate("and another", "Editor");
        EXPECT_EQ(previewsOf(store->fetchRecent(std::nullopt, 10)), c.listed);
        finishTheBuild();
        EXPECT_EQ(previewsOf(store->fetchRecent(std::nullopt, 10)), c.listed);
        EXPECT_EQ(previewsOf(store->fetchRecent("entry", 10)),
                  Previews(c.listed.begin() + 2, c.listed.end()));
        std::vector<std::string> byNumber;
        for (const auto& row : query("SELECT preview FROM clipboard_items ORDER BY copy_seq DESC"))
            byNumber.push_back(row[0]);
        EXPECT_EQ(byNumber, c.listed);
        execute("INSERT INTO clipboard_search(clipboard_search) VALUES ('integrity-check')");
    }
}

// A removal undone while the numbering goes on brings the entries back where they were, and
// those it has yet to come to take their numbers from it there.
TEST_F(ClipboardStoreNumbering, AnUndoneRemovalTakesTheNumbersInTheOrderItHad) {
    struct Case {
        const char* name;
        std::function<void(ClipboardStore&)> remove;
    };
    const Case cases[] = {
        {"of one entry without a number", [](ClipboardStore& s) { s.deleteEntry(100); }},
        {"of the whole history", [](ClipboardStore& s) { s.deleteAllUnpinned(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeOlderHistory();
        openStore(IndexBuilding::ByCaller);
        batch(300);
        const std::vector<std::int64_t> order = olderOrder();
        c.remove(*store);
        ASSERT_TRUE(store->undoRemoval());
        EXPECT_EQ(listed(), order);
        finishTheBuild();
        EXPECT_EQ(listed(), order);
        EXPECT_EQ(query("SELECT id, copy_seq FROM clipboard_items ORDER BY id"),
                  query("SELECT id, row_number() OVER (ORDER BY last_copied_at, id) FROM "
                        "clipboard_items ORDER BY id"));
        expectTheIndexInOrder();
    }
}

} // namespace snipwell::testing
