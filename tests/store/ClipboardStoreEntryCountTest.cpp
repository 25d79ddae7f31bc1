#include "StoreTestSupport.h"

namespace snipwell::testing {

using ClipboardStoreEntryCount = StoreTest;

// The count limit reads a count the triggers keep: every change of every connection, pins,
// clearing and a history from before the count must leave it exact.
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
    EXPECT_EQ(scalar("SELECT unpinned FROM clipboard_counts"), "4");

    settings.setInteger("maxItemCount", 2);
    store->insertOrUpdate("g", "Editor");
    EXPECT_EQ(query("SELECT content FROM clipboard_items ORDER BY content"),
              (std::vector<std::vector<std::string>>{{"a"}, {"c"}, {"g"}}));

    store->deleteAll();
    EXPECT_EQ(scalar("SELECT unpinned FROM clipboard_counts"), "0");
    for (const char* text : {"h", "i", "j"})
        store->insertOrUpdate(text, "Editor");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM clipboard_items"), "2");

    // A history from before the count is counted once when opened.
    closeStore();
    execute("DROP TABLE clipboard_counts; DROP TRIGGER clipboard_counts_insert; DROP TRIGGER "
            "clipboard_counts_delete; DROP TRIGGER clipboard_counts_update;");
    addElsewhere("k", 0, 1'600'000'003);
    addElsewhere("l", 1, 1'600'000'004);
    openStore();
    EXPECT_EQ(scalar("SELECT unpinned FROM clipboard_counts"), "3");
    store->insertOrUpdate("m", "Editor");
    EXPECT_EQ(query("SELECT content FROM clipboard_items ORDER BY content"),
              (std::vector<std::vector<std::string>>{{"j"}, {"l"}, {"m"}}));
}

} // namespace snipwell::testing
