// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include "platform/system/PrivateFiles.h"

#include <cerrno>

#include "Utils/SHA256Helper.h"

#include <sqlite3.h>

#include <chrono>
#include <future>
#include <thread>

namespace snipwell::testing {

using ClipboardStoreCapture = StoreTest;

// Captures text, images and file lists into an SQLite store and checks both the fetched items and
// the raw rows. The content hash identifies an item: capturing the same hash again raises the copy
// count and updates the source and the last time, but keeps the first content, preview and time.
// Later tests make inserts fail through a trigger, or hold a read lock from a second connection,
// to check logging, retention, waiting and the notices given to the user.
TEST_F(ClipboardStoreCapture, TextCaptureStoresContentHashPreviewAndTimes) {
    ClipboardStore& clipboard = openStore();
    clock.set(1'700'000'030.9);
    clipboard.insertOrUpdate("a\r\nb", "Terminal");
    const auto items = clipboard.fetchRecent(std::nullopt, 100);
    ASSERT_EQ(items.size(), 1u);
    const ClipboardItem& item = items.front();
    EXPECT_EQ(item.content, "a\r\nb");
    EXPECT_EQ(item.contentHash, sha256("a\r\nb"));
    // The carriage return and the line feed each become one space, hence two spaces.
    EXPECT_EQ(item.preview, "a  b");
    EXPECT_EQ(item.contentType, ContentType::Text);
    EXPECT_EQ(item.sourceApp, "Terminal");
    // The fetched optional holds a value although the column itself is NULL, as the query below
    // shows.
    EXPECT_EQ(item.thumbnailPath, std::optional<std::string>(""));
    EXPECT_EQ(item.copyCount, 1);
    // Fractions of a second are cut off, never rounded up.
    EXPECT_EQ(secondsOf(item.firstCopiedAt), 1'700'000'030);
    EXPECT_EQ(secondsOf(item.lastCopiedAt), 1'700'000'030);
    // typeof shows that the time is stored as an integer, not as a real number that merely prints
    // without a fraction.
    EXPECT_EQ(query("SELECT typeof(first_copied_at), last_copied_at, thumbnail_path FROM "
                    "clipboard_items"),
              (std::vector<std::vector<std::string>>{{"integer", "1700000030", "NULL"}}));
}

TEST_F(ClipboardStoreCapture, TextHoldingANulByteIsStoredWhole) {
    ClipboardStore& clipboard = openStore();
    // The length is needed because a bare literal would end at the NUL: 6 bytes, the NUL and 5
    // more make 12.
    const std::string text("before\0after", 12);
    clipboard.insertOrUpdate(text, "Terminal");
    const auto items = clipboard.fetchRecent(std::nullopt, 100);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].content, text);
    EXPECT_EQ(items[0].contentHash, sha256(text));
    clipboard.insertOrUpdate(text, "Terminal");
    EXPECT_EQ(clipboard.fetchRecent(std::nullopt, 100)[0].copyCount, 2);
}

TEST_F(ClipboardStoreCapture, RecopyRaisesTheCountAndKeepsTheFirstValues) {
    ClipboardStore& clipboard = openStore();
    clock.set(1000);
    clipboard.insertOrUpdate("same", "Editor");
    clock.set(2000);
    clipboard.insertOrUpdate("same", "Browser");
    const auto items = clipboard.fetchRecent(std::nullopt, 100);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].copyCount, 2);
    // The source follows the latest copy, unlike the preview and the first time.
    EXPECT_EQ(items[0].sourceApp, "Browser");
    EXPECT_EQ(secondsOf(items[0].firstCopiedAt), 1000);
    EXPECT_EQ(secondsOf(items[0].lastCopiedAt), 2000);
    EXPECT_EQ(items[0].preview, "same");
}

TEST_F(ClipboardStoreCapture, FileCaptureJoinsPathsAndHashesThemWithAPrefix) {
    ClipboardStore& clipboard = openStore();
    clipboard.insertOrUpdateFile({"/home/me/report.pdf", "/home/me/b.txt", "/home/me/c"}, "Files");
    const auto items = clipboard.fetchRecent(std::nullopt, 100);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].content, "/home/me/report.pdf\n/home/me/b.txt\n/home/me/c");
    // The prefix keeps a file list apart from the same paths copied as plain text, which hash
    // without it.
    EXPECT_EQ(items[0].contentHash, sha256("file|" + items[0].content));
    EXPECT_NE(items[0].contentHash, sha256(items[0].content));
    // The preview takes the last part of the first path and counts the others: 3 - 1 = 2.
    EXPECT_EQ(items[0].preview, "report.pdf + 2 more");
    EXPECT_EQ(items[0].contentType, ContentType::File);
    EXPECT_EQ(scalar("SELECT thumbnail_path FROM clipboard_items"), "NULL");
}

TEST_F(ClipboardStoreCapture, FileListsMatchOnlyInTheSameOrder) {
    ClipboardStore& clipboard = openStore();
    clipboard.insertOrUpdateFile({"/a", "/b", "/c"}, "Files");
    clipboard.insertOrUpdateFile({"/a", "/b", "/c"}, "Files");
    // The hash covers the joined paths, so the reversed list becomes an entry of its own.
    clipboard.insertOrUpdateFile({"/c", "/b", "/a"}, "Files");
    // An empty list adds no row, which is why the query finds only two.
    clipboard.insertOrUpdateFile({}, "Files");
    EXPECT_EQ(query("SELECT content, copy_count FROM clipboard_items ORDER BY id"),
              (std::vector<std::vector<std::string>>{{"/a\n/b\n/c", "2"}, {"/c\n/b\n/a", "1"}}));
}

TEST_F(ClipboardStoreCapture, TextSpellingAFileEntrysHashInputCountsAgainstThatEntry) {
    ClipboardStore& clipboard = openStore();
    clipboard.insertOrUpdateFile({"/a", "/b"}, "Files");
    // This text is exactly what the file entry's hash was made from, so both hashes are equal. The
    // row stays a file entry, and only its count and source change.
    clipboard.insertOrUpdate("file|/a\n/b", "Editor");
    EXPECT_EQ(query("SELECT content_type, copy_count, source_app FROM clipboard_items"),
              (std::vector<std::vector<std::string>>{{"file", "2", "Editor"}}));
}

TEST_F(ClipboardStoreCapture, ImageRecaptureKeepsTheFilesOfTheFirstCapture) {
    ClipboardStore& clipboard = openStore();
    const std::string image = clipboard.imagesDir() + "/h.png";
    const std::string thumb = clipboard.thumbnailsDir() + "/h.png";
    clipboard.insertOrUpdateImage(image, thumb, "h", "Image 10x20", "Viewer");
    // The same hash "h" makes this a recapture even though both paths and the preview differ. The
    // hash comes from the caller and is stored as given.
    clipboard.insertOrUpdateImage("/elsewhere.png", "/elsewhere-t.png", "h", "Other", "Paint");
    const auto items = clipboard.fetchRecent(std::nullopt, 100);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].content, image);
    EXPECT_EQ(items[0].thumbnailPath, std::optional(thumb));
    EXPECT_EQ(items[0].preview, "Image 10x20");
    EXPECT_EQ(items[0].contentType, ContentType::Image);
    EXPECT_EQ(items[0].contentHash, "h");
    EXPECT_EQ(items[0].sourceApp, "Paint");
    EXPECT_EQ(items[0].copyCount, 2);
}

TEST_F(ClipboardStoreCapture, FailedInsertsAreLoggedAndStillRunRetention) {
    struct Case {
        const char* name;
        std::function<void(ClipboardStore&)> capture;
        const char* expectedLog;
    };
    const Case cases[] = {
        {"text", [](ClipboardStore& s) { s.insertOrUpdate("new", "App"); },
         "[ClipboardStore] ERROR: Insert failed: refused"},
        {"image", [](ClipboardStore& s) { s.insertOrUpdateImage("/i", "/t", "h", "p", "App"); },
         "[ClipboardStore] ERROR: Image insert failed: refused"},
        {"file", [](ClipboardStore& s) { s.insertOrUpdateFile({"/f"}, "App"); },
         "[ClipboardStore] ERROR: File insert failed: refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit set in the previous round would otherwise remove one of the two rows inserted
        // below.
        settings.removeObject("maxItemCount");
        ClipboardStore& clipboard = openStore();
        // The trigger and rows of the previous round may still be in the database. The trigger has
        // to go first, or the two setup inserts would be refused.
        execute("DROP TRIGGER IF EXISTS refuse_INSERT; DELETE FROM clipboard_items;");
        clipboard.insertOrUpdate("one", "App");
        clipboard.insertOrUpdate("two", "App");
        // Lowered only after both rows exist, so two rows are over the limit when the capture
        // fails. If "two" alone remains, retention ran in spite of the failure.
        settings.setInteger("maxItemCount", 1);
        refuse("INSERT");
        // Created after the setup, so it collects just the lines of the failing capture.
        LogCapture logs;
        c.capture(clipboard);
        // The first failure of its kind is also told to the user.
        EXPECT_EQ(
            logs.lines(),
            (std::vector<std::string>{
                c.expectedLog, "[ClipboardStore] ERROR: Copies are not being saved: refused"}));
        EXPECT_EQ(previewsOf(clipboard.fetchRecent(std::nullopt, 100)),
                  std::vector<std::string>{"two"});
    }
}

// Another program (a second reader, a backup) holds a read lock for a moment: the capture
// waits for it instead of being lost with "database is locked".
TEST_F(ClipboardStoreCapture, CaptureWaitsForAReaderInAnotherConnection) {
    ClipboardStore& clipboard = openStore();
    // Holds the capture back until the reader has its lock; without it the insert could run first
    // and the test would show nothing.
    std::promise<void> locked;
    std::thread reader([this, &locked] {
        sqlite3* db = nullptr;
        sqlite3_open(databaseFile().c_str(), &db);
        // BEGIN alone takes no lock. The SELECT takes the read lock, and the open transaction
        // keeps it until COMMIT.
        sqlite3_exec(db, "BEGIN; SELECT COUNT(*) FROM clipboard_items;", nullptr, nullptr, nullptr);
        locked.set_value();
        // The store must be willing to wait longer than this for a lock, or the capture is lost.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    locked.get_future().wait();
    LogCapture logs;
    clipboard.insertOrUpdate("copied while another program reads", "App");
    // Joined before the checks, since destroying a thread that is still joinable ends the program.
    reader.join();
    // An empty log shows that the insert waited and did not fail.
    EXPECT_EQ(logs.lines(), std::vector<std::string>{});
    EXPECT_EQ(previewsOf(clipboard.fetchRecent(std::nullopt, 100)),
              std::vector<std::string>{"copied while another program reads"});
}

TEST_F(ClipboardStoreCapture, TheUserHearsOnceThatCopiesAreNotSavedAndOnceThatTheyAreAgain) {
    ClipboardStore& clipboard = openStore();
    std::vector<std::string> notices;
    // Notices are kept in the order they arrive, so the checks cover both their number and their
    // sequence.
    clipboard.onSavingNotice = [&](const SavingNotice& notice) {
        notices.push_back(notice.isSaving ? "saving again" : "not saved: " + notice.reason);
    };
    refuse("INSERT");
    clipboard.insertOrUpdate("lost 1", "App");
    // A second failure of the same kind adds no notice.
    clipboard.insertOrUpdate("lost 2", "App");
    // Failing image files are a separate kind of trouble, so they get a notice with their own
    // reason even though the refused inserts were already reported.
    clipboard.imageFilesFailed({ENOSPC, "No space left on device"});
    execute("DROP TRIGGER refuse_INSERT");
    // Text can be saved again, but the image failure still stands, so the list stays at two
    // notices.
    clipboard.insertOrUpdate("saved", "App");
    EXPECT_EQ(notices, (std::vector<std::string>{"not saved: refused",
                                                 "not saved: No space left on device"}));
    // A saved image ends the last open failure, and one notice covers the recovery of both kinds.
    clipboard.insertOrUpdateImage("/i.png", "/t.png", "hash", "Image", "App");
    EXPECT_EQ(notices.back(), "saving again");
    EXPECT_EQ(notices.size(), 3u);
}

} // namespace snipwell::testing
