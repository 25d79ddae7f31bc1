// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include <sqlite3.h>

#include <fstream>
#include <functional>

namespace snipwell::testing {

namespace {

namespace fs = std::filesystem;

// Another program's write lock on the database, as the sqlite3 shell's BEGIN IMMEDIATE takes it.
class WriteLock {
public:
    // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN would wait for its first write,
    // and the store's change would meet no lock.
    explicit WriteLock(const std::string& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Nothing was written under the lock, so the COMMIT just releases it and leaves the rows as
    // they were.
    ~WriteLock() {
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // A copy would end the transaction and close the same connection a second time.
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    sqlite3* db = nullptr;
};

} // namespace

class ClipboardStoreLocked : public StoreTest {
protected:
    void SetUp() override {
        // A blocked change gives up after this wait, the program's after two seconds.
        openStore(IndexBuilding::InBackground, std::chrono::milliseconds(20));
        // The text goes in first and the image second, which gives them the ids 1 and 2 that the
        // test uses.
        store->insertOrUpdate("kept", "App");
        image = store->imagesDir() + "/picture.png";
        thumbnail = store->thumbnailsDir() + "/picture.png";
        std::ofstream(image) << "png";
        std::ofstream(thumbnail) << "png";
        store->insertOrUpdateImage(image, thumbnail, "picture", "Image", "Viewer");
    }

    std::vector<std::vector<std::string>> rows() const {
        return query("SELECT id, content, copy_count, last_copied_at, pinned, source_app FROM "
                     "clipboard_items ORDER BY id");
    }

    std::string image;
    std::string thumbnail;
};

TEST_F(ClipboardStoreLocked,
       AChangeUnderAnotherProgramsLockIsBlockedLeavesAllAsItWasAndLaterWorks) {
    const std::int64_t textId = 1;
    const std::int64_t imageId = 2;
    // The order matters to the second pass: the pin on entry 1 carries it through "clear
    // unpinned", so "clear all" still has a row to remove.
    const std::vector<std::pair<const char*, std::function<void(ClipboardStore&)>>> changes = {
        {"new text", [](ClipboardStore& s) { s.insertOrUpdate("new", "App"); }},
        {"copied again", [](ClipboardStore& s) { s.insertOrUpdate("kept", "Other"); }},
        {"new image",
         [this](ClipboardStore& s) {
             s.insertOrUpdateImage(image, thumbnail, "other picture", "Image", "Viewer");
         }},
        {"new files", [](ClipboardStore& s) { s.insertOrUpdateFile({"/tmp/a.txt"}, "Files"); }},
        {"copy count", [](ClipboardStore& s) { s.incrementCopyCount(textId); }},
        {"pin", [](ClipboardStore& s) { s.setPinned(textId, true); }},
        {"delete", [](ClipboardStore& s) { s.deleteEntry(imageId); }},
        {"clear unpinned", [](ClipboardStore& s) { s.deleteAllUnpinned(); }},
        {"clear all", [](ClipboardStore& s) { s.deleteAll(); }},
    };
    const auto before = rows();
    // A re-copy that slipped past the lock would now show in last_copied_at as well.
    clock.set(clock.now() + 100);
    for (const auto& [name, change] : changes) {
        {
            // Taken anew for each change and released at the end of the block, before the rows are
            // compared.
            const WriteLock lock(databaseFile());
            LogCapture logs;
            change(*store);
            EXPECT_TRUE(store->lastChangeBlocked()) << name;
            // The message is built only when the check fails, so front() is not called on an empty
            // list.
            EXPECT_TRUE(logs.lines().empty()) << name << ": " << logs.lines().front();
        }
        EXPECT_EQ(rows(), before) << name;
        EXPECT_TRUE(fs::exists(image) && fs::exists(thumbnail)) << name;
    }
    // Once the lock is gone each change is made.
    for (const auto& [name, change] : changes) {
        change(*store);
        EXPECT_FALSE(store->lastChangeBlocked()) << name;
    }
    // Removed entries keep their pictures for an undo until the removal is final.
    store->finishRemoval();
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(fs::exists(image));
}

} // namespace snipwell::testing
