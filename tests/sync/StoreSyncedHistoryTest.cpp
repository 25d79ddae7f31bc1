// SPDX-License-Identifier: GPL-3.0-or-later
#include "../store/StoreTestSupport.h"
#include "SyncTestSupport.h"

#include "store/SearchIndex.h"
#include "sync/HistoryMerge.h"
#include "sync/StoreSyncedHistory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace snipwell::testing {
namespace {

// Applies sync records to a StoreSyncedHistory and checks what the user would see through the
// store, with both working on the same database file over separate connections. Records go through
// HistoryMerge::apply between beginBatch and commitBatch, and the results are read back with
// fetchRecent. Record times are in milliseconds while the store lists entries in seconds. Restarts
// are played by replacing the history object on the same file, so only what was committed can come
// back.
const DeviceId ownDevice = deviceNumber(0x01);
const DeviceId deviceA = deviceNumber(0xa1);
const DeviceId deviceB = deviceNumber(0xb2);

// Seconds of the store's fake clock, as record times.
constexpr SyncTime baseTime = 1'700'000'000'000;

// Hash and content both come from the text, so records made from equal texts meet in one entry
// whichever device they are applied for. The app "editor" differs from the "terminal" used for
// local copies, which lets a test tell whose copy an entry took its app from.
Record copyRecord(const std::string& text, SyncTime at, std::int64_t count = 1,
                  RecordKind kind = RecordKind::NewEntry) {
    Record record;
    record.kind = kind;
    record.contentHash = hashOf(text);
    record.content = textContent(text);
    record.sourceApp = "editor";
    record.at = at;
    record.copyCount = count;
    return record;
}

// Keeps the content and the copy count of 1 from copyRecord, but a pin change adds no copies: "p"
// gets one copy record and two pin records below and is still expected as "p×1".
Record pinRecord(const std::string& text, SyncTime at, bool pinned) {
    Record record = copyRecord(text, at);
    record.kind = pinned ? RecordKind::Pin : RecordKind::Unpin;
    return record;
}

// A delete names its entry by hash alone and carries no content, so it can arrive before the copy
// it concerns.
Record deleteRecord(const std::string& text, SyncTime at) {
    Record record;
    record.kind = RecordKind::Delete;
    record.contentHash = hashOf(text);
    record.at = at;
    return record;
}

// Has no hash because it concerns the whole history. Its time is the limit: copies made later than
// it stay.
Record clearRecord(SyncTime at, bool keepPinned) {
    Record record;
    record.kind = RecordKind::ClearAll;
    record.at = at;
    record.keepPinned = keepPinned;
    return record;
}

class StoreSyncedHistoryTest : public StoreTest {
protected:
    StoreSyncedHistoryTest() {
        openStore(IndexBuilding::ByCaller);
        // The store is opened first, so the history connects to a database file that is already
        // set up. The picture writer looks up the store's folders only when an image arrives.
        history = std::make_unique<StoreSyncedHistory>(
            databaseFile(), ownDevice, [this](const std::string& hash, const std::string& png) {
                return writePicture(hash, png);
            });
    }

    // Both files are named by the hash, so different images do not overwrite each other. The
    // temporary streams close at the end of their statements, so the bytes are on disk before the
    // paths are returned.
    std::optional<StoredPicture> writePicture(const std::string& hash, const std::string& png) {
        const std::string image = store->imagesDir() + "/" + hash + ".png";
        const std::string thumbnail = store->thumbnailsDir() + "/" + hash + ".png";
        std::ofstream(image) << png;
        std::ofstream(thumbnail) << png;
        return StoredPicture{image, thumbnail, "Image 1×1"};
    }

    // Puts all the records into one batch. A failed ASSERT leaves only this helper, so the calling
    // test goes on and its own expectations run against what was stored.
    void applyFrom(const DeviceId& device, const std::vector<Record>& records,
                   const HistoryMerge::BlobLoader& blobs = {}) {
        ASSERT_TRUE(history->beginBatch());
        for (const Record& record : records)
            HistoryMerge::apply(*history, device, record, blobs);
        // Only the last number of the position follows the records. Calls with one record each
        // commit {1, 100, 1} for the same device again and again, so these tests need commits that
        // do not move the position forward to be accepted.
        ASSERT_TRUE(history->commitBatch(device, {1, 100, records.size()}));
    }

    // Each shown entry as "preview×count" with a "*" when pinned, newest first.
    std::vector<std::string> shown() const {
        // The limit of 100 is above the largest history built here, 41 entries, so nothing is cut
        // off the list.
        std::vector<std::string> list;
        for (const ClipboardItem& item : store->fetchRecent(std::nullopt, 100))
            list.push_back(item.preview + "×" + std::to_string(item.copyCount) +
                           (item.pinned ? "*" : ""));
        return list;
    }

    // As a member of the derived class it is destroyed before the base StoreTest, so it goes
    // before the store it shares the database with.
    std::unique_ptr<StoreSyncedHistory> history;
};

// Counts are kept per device and added up: two local copies and one on A give 3. The local pin
// outlasts A's copy, and the app and last copy time become those of A's copy, the later one.
TEST_F(StoreSyncedHistoryTest, AnotherDevicesCopyOfAHeldTextIsTheSameEntryWithBothCounts) {
    store->insertOrUpdate("shared", "terminal");
    store->insertOrUpdate("shared", "terminal");
    store->setPinned(store->fetchRecent(std::nullopt, 1).front().id, true);
    applyFrom(deviceA, {copyRecord("shared", baseTime + 5000, 1),
                        copyRecord("only on A", baseTime + 6000, 1)});

    EXPECT_EQ(shown(), (std::vector<std::string>{"only on A×1", "shared×3*"}));
    // "shared" is the last item, because A's other text was copied a second later.
    const auto items = store->fetchRecent(std::nullopt, 100);
    EXPECT_EQ(items.back().sourceApp, "editor");
    EXPECT_EQ(secondsOf(items.back().lastCopiedAt), (baseTime + 5000) / 1000);
    // The search index follows rows made by another connection.
    EXPECT_EQ(store->fetchRecent("only", 10).size(), 1U);
}

TEST_F(StoreSyncedHistoryTest, SequencesOfTwoDevicesGiveTheHistoryTheMergeRulesSay) {
    // The records are applied in the order listed, which need not be the order of their times.
    struct Case {
        const char* name;
        std::vector<std::pair<DeviceId, Record>> records;
        std::vector<std::string> expected;
    };
    const SyncTime t = baseTime;
    // Some cases let an older change arrive last. The delete of "x" at t + 2000 comes before the
    // copy at t + 1000, so it has to be remembered for an entry not held yet. The unpin of "p" at
    // t + 3000 comes before the pin at t + 2000, and the later time wins over the later arrival.
    const std::vector<Case> cases = {
        {"delete then a copy after it elsewhere",
         {{deviceA, copyRecord("x", t + 1000)},
          {deviceB, deleteRecord("x", t + 2000)},
          {deviceA, copyRecord("x", t + 3000, 2, RecordKind::Recopy)}},
         {"x×2"}},
        {"a copy older than the delete stays deleted",
         {{deviceB, deleteRecord("x", t + 2000)}, {deviceA, copyRecord("x", t + 1000)}},
         {}},
        {"clear-all keeping pins",
         {{deviceA, copyRecord("kept", t + 1000)},
          {deviceA, pinRecord("kept", t + 1500, true)},
          {deviceA, copyRecord("gone", t + 2000)},
          {deviceB, clearRecord(t + 3000, true)},
          {deviceA, copyRecord("after", t + 4000)}},
         {"after×1", "kept×1*"}},
        {"clear-all of everything",
         {{deviceA, copyRecord("kept", t + 1000)},
          {deviceA, pinRecord("kept", t + 1500, true)},
          {deviceB, clearRecord(t + 3000, false)}},
         {}},
        {"the latest pin change wins",
         {{deviceA, copyRecord("p", t + 1000)},
          {deviceB, pinRecord("p", t + 3000, false)},
          {deviceA, pinRecord("p", t + 2000, true)}},
         {"p×1"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        store->deleteAll();
        // The merge state has to go as well as the entries. A clear-all mark left at t + 3000 by
        // the fourth case would also cover the copy of "p" at t + 1000 in the fifth, and that
        // entry would not show.
        execute("DELETE FROM sync_entries; DELETE FROM sync_clear_marks;");
        // Each record gets a batch of its own, so what one record leaves for the next has to pass
        // through a commit.
        for (const auto& [device, record] : test.records)
            applyFrom(device, {record});
        EXPECT_EQ(shown(), test.expected);
    }
}

// Device A brings the image and device B deletes it, so the files must go even when the delete
// comes from a device that did not make the entry.
TEST_F(StoreSyncedHistoryTest, AnImageComesWithItsPictureAndItsFilesGoWithItsDelete) {
    Record image;
    image.kind = RecordKind::NewEntry;
    image.contentHash = "image-hash";
    // The record itself holds no picture bytes; the merge has to get them from the blob loader.
    image.content = EntryContent{ContentType::Image, ""};
    image.at = baseTime + 1000;
    image.copyCount = 1;
    std::vector<std::pair<DeviceId, std::string>> asked;
    applyFrom(deviceA, {image}, [&](const DeviceId& device, const std::string& hash) {
        asked.emplace_back(device, hash);
        return std::optional<std::string>("PNG bytes");
    });

    // The loader is asked exactly once, with the device whose record is being applied and the
    // record's hash.
    ASSERT_EQ(asked, (std::vector<std::pair<DeviceId, std::string>>{{deviceA, "image-hash"}}));
    const auto items = store->fetchRecent(std::nullopt, 10);
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].contentType, ContentType::Image);
    // For an image the store's content is the path of the picture file, here the one writePicture
    // returned.
    EXPECT_EQ(fileBytes(items[0].content), "PNG bytes");
    ASSERT_TRUE(items[0].thumbnailPath);

    Record remove = deleteRecord("", baseTime + 2000);
    // Replaces the hash deleteRecord worked out from a text, since the image was stored under a
    // fixed name.
    remove.contentHash = "image-hash";
    applyFrom(deviceB, {remove});
    EXPECT_TRUE(store->fetchRecent(std::nullopt, 10).empty());
    // The items were fetched before the delete, so their paths can still be checked after the
    // entry is gone.
    EXPECT_FALSE(std::filesystem::exists(items[0].content));
    EXPECT_FALSE(std::filesystem::exists(*items[0].thumbnailPath));
}

// Entries, devices seen and the read position belong to one transaction. If an entry stayed
// without its position, or a position without its entries, the next run would apply records twice
// or miss them.
TEST_F(StoreSyncedHistoryTest, ABatchNotCommittedLeavesNeitherEntriesNorAPosition) {
    ASSERT_TRUE(history->beginBatch());
    HistoryMerge::apply(*history, deviceA, copyRecord("half", baseTime), {});
    history->putDeviceSeen(deviceA, {"laptop", baseTime, baseTime});
    // An explicit reset is needed here: assigning straight away would build the new history while
    // the old one still held its batch open.
    history.reset(); // the program ends inside the batch

    history = std::make_unique<StoreSyncedHistory>(databaseFile(), ownDevice, PictureWriter{});
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(history->readPosition(deviceA), ReadPosition{});
    EXPECT_FALSE(history->deviceSeen(deviceA));
}

TEST_F(StoreSyncedHistoryTest, PositionsAndDevicesSeenStayAcrossARestart) {
    ASSERT_TRUE(history->beginBatch());
    history->putDeviceSeen(deviceA, {"laptop", baseTime, baseTime + 7});
    // Three different numbers, so that fields stored in each other's place would show up below.
    ASSERT_TRUE(history->commitBatch(deviceA, {3, 4096, 17}));
    history = std::make_unique<StoreSyncedHistory>(databaseFile(), ownDevice, PictureWriter{});

    EXPECT_EQ(history->readPosition(deviceA), (ReadPosition{3, 4096, 17}));
    // A device that never committed reads as the default position, the start, and not as an error.
    EXPECT_EQ(history->readPosition(deviceB), ReadPosition{});
    const auto seen = history->devicesSeen();
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].first, deviceA);
    EXPECT_EQ(seen[0].second, (DeviceSeen{"laptop", baseTime, baseTime + 7}));
}

// The local copy and the own record that reports it count once: 4 on A and 1 here give 5, not 6.
// Storing the own record must not overwrite the sum with the own count of 1 either.
TEST_F(StoreSyncedHistoryTest, OwnRecordsKeepTheSumOfEveryDevicesCounts) {
    applyFrom(deviceA, {copyRecord("both", baseTime + 1000, 4)});
    store->insertOrUpdate("both", "terminal");
    ASSERT_TRUE(history->applyOwn(copyRecord("both", baseTime + 2000, 1, RecordKind::Recopy)));
    EXPECT_EQ(shown(), (std::vector<std::string>{"both×5"}));
}

// Another device's copies while a history from before the copy numbers is numbered: a re-copy
// of an entry without a number lists first, a copy of another's at an older time lists in its
// second, and the numbering that goes on after them changes neither place.
TEST_F(StoreSyncedHistoryTest, CopiesFromAnotherDeviceListInPlaceWhileTheHistoryIsNumbered) {
    // Both connections are closed before the folder is removed, so neither still holds the old
    // file when a new one is made at the same path. The folder is made again because SQLite does
    // not create missing directories.
    history.reset();
    closeStore();
    std::filesystem::remove_all(dataFolder());
    std::filesystem::create_directories(dataFolder());
    // This table has no column for pins or the source app, though the pin is read by shown(), so
    // opening the store must bring the table up to date and keep its rows.
    std::string sql =
        "CREATE TABLE clipboard_items ( id INTEGER PRIMARY KEY AUTOINCREMENT, content "
        "TEXT NOT NULL, content_hash TEXT NOT NULL UNIQUE, preview TEXT NOT NULL, "
        "copy_count INTEGER NOT NULL DEFAULT 1, first_copied_at INTEGER NOT NULL, "
        "last_copied_at INTEGER NOT NULL ); INSERT INTO clipboard_items (content, "
        "content_hash, preview, first_copied_at, last_copied_at) VALUES ";
    // Two entries to a second, from 1,700,000,000.
    for (int i = 0; i < 40; ++i)
        sql += std::string(i ? ", " : "") + "('old " + std::to_string(i) + "', '" +
               hashOf("old " + std::to_string(i)) + "', 'old " + std::to_string(i) + "', " +
               std::to_string(1'700'000'000 + i / 2) + ", " +
               std::to_string(1'700'000'000 + i / 2) + ")";
    execute(sql);
    openStore(IndexBuilding::ByCaller);
    history = std::make_unique<StoreSyncedHistory>(
        databaseFile(), ownDevice,
        [](const std::string&, const std::string&) { return std::optional<StoredPicture>(); });
    // "old 3" was copied in second 1 (3 / 2) and moves to the top with second 100, past the newest
    // old entry's 19. "from A" falls into second 5, shared with "old 10" and "old 11", and lists
    // just ahead of them, after "old 12" of second 6.
    applyFrom(deviceA, {copyRecord("old 3", baseTime + 100'000, 1, RecordKind::Recopy),
                        copyRecord("from A", baseTime + 5'000)});
    const std::vector<std::string> expected{
        "old 3×2",  "old 39×1", "old 38×1", "old 37×1", "old 36×1", "old 35×1", "old 34×1",
        "old 33×1", "old 32×1", "old 31×1", "old 30×1", "old 29×1", "old 28×1", "old 27×1",
        "old 26×1", "old 25×1", "old 24×1", "old 23×1", "old 22×1", "old 21×1", "old 20×1",
        "old 19×1", "old 18×1", "old 17×1", "old 16×1", "old 15×1", "old 14×1", "old 13×1",
        "old 12×1", "from A×1", "old 11×1", "old 10×1", "old 9×1",  "old 8×1",  "old 7×1",
        "old 6×1",  "old 5×1",  "old 4×1",  "old 2×1",  "old 1×1",  "old 0×1"};
    EXPECT_EQ(shown(), expected);
    sqlite3* db = nullptr;
    sqlite3_open(databaseFile().c_str(), &db);
    IndexBatch batch;
    // The store was opened with IndexBuilding::ByCaller, so the test runs the batches itself, on a
    // third connection. The loop stops at any status but More, which is why the check for Done
    // follows: it tells a finished run from a failed one.
    while ((batch = indexEntriesFromBefore(db, 10)).status == IndexBatch::Status::More) {
    }
    sqlite3_close(db);
    EXPECT_EQ(batch.status, IndexBatch::Status::Done) << batch.error;
    EXPECT_EQ(shown(), expected);
    // Through the index built under the numbers, where the copy at an older time is listed apart.
    std::vector<std::string> found;
    // Every preview contains an "o", so the search must find all 41 entries in the same order. No
    // entry is pinned, so leaving out the "*" does not matter for the comparison.
    for (const ClipboardItem& item : store->fetchRecent("o", 100))
        found.push_back(item.preview + "×" + std::to_string(item.copyCount));
    EXPECT_EQ(found, expected);
}

} // namespace
} // namespace snipwell::testing
