// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

namespace snipwell::testing {

using ClipboardStoreEntryCount = StoreTest;

// The count limit reads a count the store keeps: every change of every connection, pins,
// clearing and the rows another program added while the program was closed must leave it exact.
TEST_F(ClipboardStoreEntryCount, TheCountLimitSeesEveryChangeOfEveryConnection) {
    openStore();
    const auto addElsewhere = [this](const std::string& text, int pinned, int time) {
        execute("INSERT INTO clipboard_items (content, content_hash, preview, pinned, "
                "first_copied_at, last_copied_at) VALUES ('" +
                text + "', '" + text + "', '" + text + "', " + std::to_string(pinned) + ", " +
                std::to_string(time) + ", " + std::to_string(time) + ")");
    };
    for (const char* text : {"a", "b", "c"})
        store->insertOrUpdate(text, "Editor");
    addElsewhere("d", 0, 1'600'000'001);
    addElsewhere("e", 1, 1'600'000'000);
    addElsewhere("f", 0, 1'600'000'002);
    ASSERT_TRUE(store->setPinned(1, true));
    execute("DELETE FROM clipboard_items WHERE content = 'f'; UPDATE clipboard_items SET pinned "
            "= 0 WHERE content = 'e'");
    // Unpinned now: b, c, d, e; pinned: a.
    settings.setInteger("maxItemCount", 2);
    store->insertOrUpdate("g", "Editor");
    EXPECT_EQ(query("SELECT content FROM clipboard_items ORDER BY content"),
              (std::vector<std::vector<std::string>>{{"a"}, {"c"}, {"g"}}));

    store->deleteAll();
    for (const char* text : {"h", "i", "j"})
        store->insertOrUpdate(text, "Editor");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM clipboard_items"), "2");

    closeStore();
    addElsewhere("k", 0, 1'600'000'003);
    addElsewhere("l", 1, 1'600'000'004);
    openStore();
    store->insertOrUpdate("m", "Editor");
    EXPECT_EQ(query("SELECT content FROM clipboard_items ORDER BY content"),
              (std::vector<std::vector<std::string>>{{"j"}, {"l"}, {"m"}}));
}

// Another program that replaces rows (INSERT OR REPLACE, whose deletions fire no triggers),
// and an older version's count that such a program already skewed, must not make the limit
// delete entries the history does not have too many of: 10 stay, before and after a restart.
TEST_F(ClipboardStoreEntryCount, RowsReplacedByAnotherProgramNeverMakeTheLimitDeleteMore) {
    struct Case {
        const char* name;
        std::string replace;
    };
    const std::vector<Case> cases = {
        {"by id", "INSERT OR REPLACE INTO clipboard_items (id, content, content_hash, preview, "
                  "first_copied_at, last_copied_at) SELECT id, content, content_hash, preview, "
                  "first_copied_at, last_copied_at FROM clipboard_items"},
        {"by hash", "INSERT OR REPLACE INTO clipboard_items (content, content_hash, preview, "
                    "first_copied_at, last_copied_at) SELECT content || ' again', content_hash, "
                    "preview, first_copied_at, last_copied_at FROM clipboard_items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openStore();
        store->deleteAll();
        settings.setInteger("maxItemCount", 10);
        for (int i = 0; i < 10; ++i) {
            clock.advance(1);
            store->insertOrUpdate("entry " + std::to_string(i), "Editor");
        }
        execute(c.replace);
        execute("INSERT OR REPLACE INTO clipboard_items (id, content, content_hash, preview, "
                "first_copied_at, last_copied_at) SELECT id, content, content_hash, preview, "
                "first_copied_at, last_copied_at FROM clipboard_items WHERE id IN (SELECT id "
                "FROM clipboard_items ORDER BY id LIMIT 2)");
        ASSERT_EQ(scalar("SELECT COUNT(*) FROM clipboard_items"), "10");
        for (const char* text : {"next copy", "later copy"}) {
            clock.advance(1);
            store->insertOrUpdate(text, "Editor");
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM clipboard_items"), "10") << text;
        }
        closeStore();
        openStore();
        clock.advance(1);
        store->insertOrUpdate("copy after a restart", "Editor");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM clipboard_items"), "10");
        EXPECT_EQ(scalar("SELECT content FROM clipboard_items ORDER BY last_copied_at DESC "
                         "LIMIT 1"),
                  "copy after a restart");
        closeStore();
    }
}

TEST_F(ClipboardStoreEntryCount, AnOlderHistoryWithASkewedCountKeepsItsNewestEntries) {
    openStore();
    for (int i = 0; i < 10; ++i) {
        clock.advance(1);
        store->insertOrUpdate("entry " + std::to_string(i), "Editor");
    }
    closeStore();
    // What an older version left after another program's replacements: 22 for 10 entries, with
    // the triggers that keep moving it.
    execute("CREATE TABLE clipboard_counts (unpinned INTEGER NOT NULL); INSERT INTO "
            "clipboard_counts VALUES (22); CREATE TRIGGER clipboard_counts_insert AFTER INSERT ON "
            "clipboard_items BEGIN UPDATE clipboard_counts SET unpinned = unpinned + 1; END;");
    settings.setInteger("maxItemCount", 10);
    openStore();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'clipboard_counts%'"),
              "0");
    clock.advance(1);
    store->insertOrUpdate("next copy", "Editor");
    EXPECT_EQ(query("SELECT content FROM clipboard_items ORDER BY last_copied_at DESC LIMIT 2"),
              (std::vector<std::vector<std::string>>{{"next copy"}, {"entry 9"}}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM clipboard_items"), "10");
}

} // namespace snipwell::testing
