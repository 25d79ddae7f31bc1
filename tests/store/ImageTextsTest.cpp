// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include "store/ImageTexts.h"

#include <algorithm>
#include <string>

namespace snipwell::testing {

// A history as the store kept it before the text in images: its search index built by triggers
// that do not know that text, holding three images and some texts.
class ImageTexts : public StoreTest {
protected:
    void SetUp() override {
        openStore();
        for (const char* text : {"a text", "another text"})
            store->insertOrUpdate(text, "Editor");
        for (int i = 1; i <= 3; ++i) {
            clock.set(1'700'000'000.0 + i);
            store->insertOrUpdateImage(imagePath(i), base + "/t.png", "image-" + std::to_string(i),
                                       "Image 640×480", "GIMP");
        }
        closeStore();
        makeOlder();
    }

    std::string imagePath(int i) const {
        return base + "/Snipwell/images/" + std::to_string(i) + ".png";
    }

    // Takes the text in images out of the schema again, and the index of the words' boundaries
    // that came after it.
    void makeOlder() const {
        std::string triggers;
        for (const auto& row : query("SELECT sql FROM sqlite_master WHERE type = 'trigger'")) {
            std::string sql;
            for (std::size_t start = 0, end = 0; start < row[0].size(); start = end + 1) {
                end = std::min(row[0].find(';', start), row[0].size());
                const std::string statement = row[0].substr(start, end - start);
                if (statement.find("clipboard_search_boundaries") == std::string::npos)
                    sql += (sql.empty() ? "" : ";") + statement;
            }
            for (const std::string name : {"new", "old", "clipboard_items"}) {
                const std::string part = " || coalesce(" + name + ".image_text || char(1, 1), '')";
                for (auto at = sql.find(part); at != std::string::npos; at = sql.find(part))
                    sql.erase(at, part.size());
            }
            if (auto at = sql.find(", image_text ON"); at != std::string::npos)
                sql.erase(at, std::string(", image_text").size());
            triggers += sql + ";";
        }
        execute("DROP TRIGGER clipboard_search_insert; DROP TRIGGER clipboard_search_delete; DROP "
                "TRIGGER clipboard_search_update; DROP INDEX idx_image_text_unread; ALTER TABLE "
                "clipboard_items DROP COLUMN image_text; ALTER TABLE clipboard_items DROP COLUMN "
                "image_text_state; DROP TABLE clipboard_search_boundaries;" +
                triggers);
        ASSERT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%image_text%'"), "0");
    }

    std::vector<std::string> found(const std::string& query) const {
        std::vector<std::string> paths;
        for (const auto& item : store->fetchRecent(query, 100))
            paths.push_back(item.content);
        return paths;
    }

    std::string nextPath(ImageTextQueue& queue) const {
        const auto next = queue.nextUnread();
        return next ? next->imagePath : "none";
    }
};

// The stores open with the index built by the caller: a build in the background would hold the
// write lock against the test's own writes at the end.
TEST_F(ImageTexts, AnOlderHistorysImagesAreReadNewestFirstAndResumeAfterARestart) {
    openStore(IndexBuilding::ByCaller);
    {
        ImageTextQueue queue(databaseFile());
        EXPECT_EQ(queue.unreadCount(), 3);
        const auto newest = queue.nextUnread();
        ASSERT_TRUE(newest);
        EXPECT_EQ(newest->imagePath, imagePath(3));
        EXPECT_TRUE(queue.storeText(newest->id, "Build failed: config.yaml\n会议纪要:下周一"));
        EXPECT_EQ(nextPath(queue), imagePath(2));
    }
    // The program ends and starts again: the queue goes on with the images not read.
    closeStore();
    openStore(IndexBuilding::ByCaller);
    ImageTextQueue queue(databaseFile());
    EXPECT_EQ(nextPath(queue), imagePath(2));
    const auto second = queue.nextUnread();
    EXPECT_TRUE(queue.markSkipped(second->id));
    EXPECT_EQ(nextPath(queue), imagePath(1));
    // An image without text stores none, and is not read again.
    EXPECT_TRUE(queue.storeText(queue.nextUnread()->id, ""));
    EXPECT_EQ(nextPath(queue), "none");
    EXPECT_EQ(queue.unreadCount(), 0);
    EXPECT_EQ(
        query("SELECT image_text_state, image_text FROM clipboard_items WHERE content_type "
              "= 'image' ORDER BY id"),
        (std::vector<std::vector<std::string>>{
            {"1", "NULL"}, {"2", "NULL"}, {"1", "Build failed: config.yaml\n会议纪要:下周一"}}));

    EXPECT_EQ(found("config.YAML"), (std::vector<std::string>{imagePath(3)}));
    EXPECT_EQ(found("会议纪要"), (std::vector<std::string>{imagePath(3)}));
    EXPECT_EQ(store->fetchRecent("纪要", 1).at(0).imageText,
              "Build failed: config.yaml\n会议纪要:下周一");
    // A new image is read next; a renewed one keeps what was read in it.
    clock.set(1'700'000'100.0);
    store->insertOrUpdateImage(imagePath(3), base + "/t.png", "image-3", "Image 640×480", "GIMP");
    store->insertOrUpdateImage(imagePath(4), base + "/t.png", "image-4", "Image 640×480", "GIMP");
    EXPECT_EQ(nextPath(queue), imagePath(4));
    EXPECT_EQ(found("会议纪要"), (std::vector<std::string>{imagePath(3)}));

    // The index the older triggers made and the new ones keep is whole: every entry leaves it as
    // it was indexed.
    execute("INSERT INTO clipboard_search(clipboard_search) VALUES ('integrity-check')");
    execute("DELETE FROM clipboard_items; CREATE VIRTUAL TABLE index_terms USING "
            "fts5vocab(clipboard_search, row)");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM index_terms"), "0");
}

TEST_F(ImageTexts, TextsAreNeverStoredOnOtherEntries) {
    openStore();
    ImageTextQueue queue(databaseFile());
    const auto textEntry = store->fetchRecent("another", 1).at(0);
    EXPECT_TRUE(queue.storeText(textEntry.id, "not an image"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM clipboard_items WHERE image_text IS NOT NULL"), "0");
    // Without a history file the queue says so once, is empty and writes nothing.
    LogCapture logs;
    ImageTextQueue nowhere(base + "/missing/snipwell.sqlite3");
    EXPECT_FALSE(nowhere.nextUnread());
    EXPECT_FALSE(nowhere.storeText(1, "x"));
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{"[ClipboardStore] ERROR: Failed to open "
                                                      "database for the text in images: unable to "
                                                      "open database file"}));
}

} // namespace snipwell::testing
