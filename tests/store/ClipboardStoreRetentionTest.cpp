// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>

namespace snipwell::testing {

namespace {

namespace fs = std::filesystem;
using Previews = std::vector<std::string>;

// In seconds, the unit of the test clock.
constexpr double day = 86400;

} // namespace

// The limits are read from the settings and applied when something is captured, so the tests
// change a setting, move the clock and capture again to see what goes. The fixtures for deleting,
// pinning and undoing build on these helpers.
class ClipboardStoreRetention : public StoreTest {
protected:
    void SetUp() override { openStore(); }

    // The clock is set first because the entry takes its time from it. The insert also runs the
    // cleanups, so a call may remove older entries.
    void captureAt(double seconds, const std::string& text) {
        clock.set(seconds);
        store->insertOrUpdate(text, "App");
    }

    // An image entry whose two files exist on disk.
    std::pair<std::string, std::string> captureImageAt(double seconds, const std::string& hash) {
        // The hash names both files and identifies the entry, so different hashes give separate
        // entries, though all of them have the preview "Image".
        const std::string image = store->imagesDir() + "/" + hash + ".png";
        const std::string thumbnail = store->thumbnailsDir() + "/" + hash + ".png";
        std::ofstream(image) << "png";
        std::ofstream(thumbnail) << "png";
        clock.set(seconds);
        store->insertOrUpdateImage(image, thumbnail, hash, "Image", "Viewer");
        return {image, thumbnail};
    }

    // Newest first. The 1000 is above the largest history made here, about 400 entries.
    Previews all() { return previewsOf(store->fetchRecent(std::nullopt, 1000)); }
};

TEST_F(ClipboardStoreRetention, WithoutLimitsNothingIsEverRemoved) {
    // No setting, zero, a negative number, text that is no number and a fraction all mean no
    // limit.
    const std::optional<SettingValue> settingsCases[] = {
        std::nullopt, std::int64_t{0}, std::int64_t{-5}, std::string("abc"), 2.5,
    };
    double t = 1'000'000'000;
    for (const auto& value : settingsCases) {
        if (value) {
            settings.setObject("maxItemCount", *value);
            settings.setObject("maxRetentionDays", *value);
        }
        // Steps of 1000 days make a misread value show: 2.5 taken as 2 would leave two entries by
        // count, and just the newest by age.
        t += 1000 * day;
        // The time makes each text different; equal texts would become one entry and spoil the
        // count.
        captureAt(t, "entry " + std::to_string(static_cast<long>(t)));
    }
    EXPECT_EQ(all().size(), std::size(settingsCases));
}

TEST_F(ClipboardStoreRetention, CountLimitRemovesTheOldestAndSmallerIdsFirstOnTies) {
    settings.setInteger("maxItemCount", 3);
    captureAt(100, "a");
    captureAt(100, "b");
    captureAt(200, "c");
    EXPECT_EQ(all().size(), 3u);
    // Now there are four entries for three places. "a" and "b" share the oldest time, 100, so the
    // id decides, and "a" was inserted first.
    captureAt(200, "d");
    const auto left = all();
    EXPECT_EQ(left.size(), 3u);
    EXPECT_EQ(std::count(left.begin(), left.end(), "a"), 0) << "the smaller id of a tie goes first";
    EXPECT_EQ(std::count(left.begin(), left.end(), "b"), 1);

    // A re-copy at the limit does not grow the history, so nothing goes.
    captureAt(300, "b");
    EXPECT_EQ(all().size(), 3u);
    EXPECT_EQ(all().front(), "b");
}

TEST_F(ClipboardStoreRetention, ALoweredCountLimitTakesEffectWithTheNextCapture) {
    settings.setInteger("maxItemCount", 500);
    // Entry i is copied at 1000 + i and gets the id i + 1, so "entry 0" has id 1 and the newest
    // time is 1399.
    for (int i = 0; i < 400; ++i)
        captureAt(1000 + i, "entry " + std::to_string(i));
    settings.setInteger("maxItemCount", 10);
    EXPECT_EQ(all().size(), 400u);
    clock.set(1500);
    // At 1500 the oldest entry becomes the newest, ahead of "entry 399" at 1399.
    store->incrementCopyCount(1);
    EXPECT_EQ(all().size(), 400u) << "a copy-back runs no cleanup";
    // 401 entries meet a limit of 10, so 391 go in one cleanup. Left are "newest", the copied-back
    // "entry 0" and the eight from "entry 399" down to "entry 392".
    captureAt(5000, "newest");
    const auto left = all();
    ASSERT_EQ(left.size(), 10u);
    EXPECT_EQ(left[0], "newest");
    EXPECT_EQ(left[1], "entry 0") << "the copied-back entry is as new as its copy-back";
    EXPECT_EQ(left[2], "entry 399");
}

TEST_F(ClipboardStoreRetention, AgeLimitRemovesOnlyEntriesStrictlyOlderThanTheCutoff) {
    const double now = 1'700'000'000;
    captureAt(now - day - 1, "one day and a second");
    captureAt(now - day, "exactly one day");
    captureAt(now - 10, "recent");
    settings.setInteger("maxRetentionDays", 1);
    EXPECT_EQ(all().size(), 3u) << "a changed setting waits for the next capture";
    // The fraction must not count. In whole seconds the cutoff is 1,700,000,000 - 86,400 =
    // 1,699,913,600, which is the very time of "exactly one day", so it stays; the entry one
    // second before it goes. With the 0.9 kept, both would go.
    captureAt(now + 0.9, "new");
    EXPECT_EQ(all(), (Previews{"new", "recent", "exactly one day"}));
}

TEST_F(ClipboardStoreRetention, DayCountsTooLargeToMeasureRemoveNothing) {
    captureAt(1000, "ancient");
    // The first is the largest count of days whose seconds fit in 64 bits: times 86,400 it is
    // 55,807 below INT64_MAX. One day more overflows, and a wrapped product could put the cutoff
    // after "ancient".
    const std::int64_t cases[] = {106751991167300, 106751991167301, INT64_MAX};
    for (const std::int64_t days : cases) {
        SCOPED_TRACE(days);
        settings.setInteger("maxRetentionDays", days);
        // The remainders 300, 301 and 807 move the time on a little with each case. The text is
        // the same, so the later cases re-copy one entry.
        captureAt(1'700'000'000 + static_cast<double>(days % 1000), "now");
        EXPECT_EQ(all().back(), "ancient");
    }
}

TEST_F(ClipboardStoreRetention, LimitsStoredAsTextCountWhenTheyAreWholeNumbers) {
    settings.setObject("maxItemCount", std::string("2"));
    captureAt(1, "a");
    captureAt(2, "b");
    captureAt(3, "c");
    EXPECT_EQ(all(), (Previews{"c", "b"}));
    // "1.5" is no whole number and so sets no limit. Read as 1 it would leave "d" alone.
    settings.setObject("maxItemCount", std::string("1.5"));
    captureAt(4, "d");
    EXPECT_EQ(all(), (Previews{"d", "c", "b"}));
}

TEST_F(ClipboardStoreRetention, RemovedImageEntriesTakeTheirFilesAlong) {
    const auto [oldImage, oldThumbnail] = captureImageAt(100, "old");
    const auto [gone, goneThumbnail] = captureImageAt(150, "gone");
    // The cleanup will find this picture already gone, and must still remove its thumbnail and its
    // row.
    fs::remove(gone);
    const auto [keptImage, keptThumbnail] = captureImageAt(200, "kept");
    captureAt(300, "text");
    LogCapture logs;
    // The next capture makes five entries, so the three image entries, the oldest, all go, "kept"
    // among them.
    settings.setInteger("maxItemCount", 2);
    captureAt(400, "newest");
    EXPECT_EQ(all(), (Previews{"newest", "text"}));
    EXPECT_FALSE(fs::exists(oldImage));
    EXPECT_FALSE(fs::exists(oldThumbnail));
    EXPECT_FALSE(fs::exists(goneThumbnail));
    EXPECT_FALSE(fs::exists(keptImage));
    EXPECT_TRUE(logs.lines().empty()) << "a missing file is skipped silently";

    const auto [aged, agedThumbnail] = captureImageAt(1000, "aged");
    // With the count limit off, what goes next goes by age. The cutoff at the next capture is 1000
    // + 1 day, and both "aged" at 1000 and "newest" at 400 lie before it.
    settings.setInteger("maxItemCount", 0);
    settings.setInteger("maxRetentionDays", 1);
    captureAt(1000 + 2 * day, "later");
    EXPECT_FALSE(fs::exists(aged));
    EXPECT_FALSE(fs::exists(agedThumbnail));
    EXPECT_EQ(all(), (Previews{"later"}));
}

TEST_F(ClipboardStoreRetention, FilesThatCannotBeRemovedAreLoggedAndTheRestStillGo) {
    const auto [image, thumbnail] = captureImageAt(100, "stuck");
    fs::remove(image);
    // A folder with something in it takes the picture's place, so the path exists but cannot be
    // removed as a file. Unlike withheld permissions, this also holds when the tests run as root.
    fs::create_directories(image + "/inside");
    settings.setInteger("maxItemCount", 1);
    LogCapture logs;
    captureAt(200, "new");
    EXPECT_EQ(logs.lines(),
              (std::vector<std::string>{"[ClipboardStore] Failed to delete image file " + image +
                                        ": Is a directory"}));
    // The failure on the picture stops neither the thumbnail, which comes after it, nor the
    // removal of the row.
    EXPECT_FALSE(fs::exists(thumbnail));
    EXPECT_EQ(all(), (Previews{"new"}));
}

TEST_F(ClipboardStoreRetention, FailedCleanupsAreLogged) {
    captureAt(100, "a");
    captureAt(200, "b");
    // From here on deleting a row fails with the message "refused", while inserts still work.
    refuse("DELETE");
    LogCapture logs;
    settings.setInteger("maxItemCount", 1);
    captureAt(300, "c");
    // Turned off so that the next capture fails in the cleanup by age alone; otherwise the one by
    // count would log a second time.
    settings.setInteger("maxItemCount", 0);
    settings.setInteger("maxRetentionDays", 1);
    captureAt(300 + 2 * day, "d");
    EXPECT_EQ(logs.lines(),
              (std::vector<std::string>{"[ClipboardStore] ERROR: cleanupByCount failed: refused",
                                        "[ClipboardStore] ERROR: cleanupByDays failed: refused"}));
    // A failed cleanup does not take back the capture that ran it: "c" and "d" are in.
    EXPECT_EQ(all().size(), 4u);
}

TEST_F(ClipboardStoreRetention, AFailedCleanupKeepsThePicturesOfTheEntriesItCouldNotRemove) {
    const auto [image, thumbnail] = captureImageAt(100, "kept");
    refuse("DELETE");
    settings.setInteger("maxItemCount", 1);
    LogCapture logs;
    captureAt(200, "new");
    settings.setInteger("maxItemCount", 0);
    settings.setInteger("maxRetentionDays", 1);
    captureAt(200 + 2 * day, "later");
    EXPECT_EQ(all(), (Previews{"later", "new", "Image"}));
    // Files may go only after their rows have. In the other order a refused delete would leave an
    // entry whose picture is missing.
    EXPECT_TRUE(fs::exists(image));
    EXPECT_TRUE(fs::exists(thumbnail));
}

TEST_F(ClipboardStoreRetention, DeleteAllEmptiesTheHistoryAndItsPicturesGoOnceItIsFinal) {
    const auto [image, thumbnail] = captureImageAt(100, "pic");
    captureAt(200, "text");
    // Kept to show at the end that ids are not given out again after a clearing, so an id held
    // from before cannot come to mean another entry.
    const std::int64_t lastId = store->fetchRecent(std::nullopt, 1).front().id;
    LogCapture logs;
    store->deleteAll();
    EXPECT_TRUE(all().empty());
    EXPECT_TRUE(fs::exists(image) && fs::exists(thumbnail)) << "kept for an undo";
    store->finishRemoval();
    EXPECT_FALSE(fs::exists(image));
    EXPECT_FALSE(fs::exists(thumbnail));
    // Clearing an empty history is no error and logs nothing.
    store->deleteAll();
    EXPECT_TRUE(logs.lines().empty());
    captureAt(300, "after");
    EXPECT_GT(store->fetchRecent(std::nullopt, 1).front().id, lastId);
}

TEST_F(ClipboardStoreRetention, AFailedDeleteAllIsLoggedAndKeepsTheEntriesAndTheirPictures) {
    const auto [image, thumbnail] = captureImageAt(50, "pic");
    captureAt(100, "text");
    refuse("DELETE");
    LogCapture logs;
    store->deleteAll();
    EXPECT_EQ(logs.lines(),
              (std::vector<std::string>{"[ClipboardStore] ERROR: deleteAll failed: refused"}));
    // A removal that failed leaves nothing to undo, and nothing for finishRemoval() to delete: the
    // rows still name these pictures.
    EXPECT_FALSE(store->hasUndoableRemoval());
    store->finishRemoval();
    EXPECT_TRUE(fs::exists(image) && fs::exists(thumbnail));
    EXPECT_EQ(all(), (Previews{"text", "Image"}));
}

TEST_F(ClipboardStoreRetention, CleanupsAndClearingRemoveOnlyFilesInsideTheImageFolders) {
    const std::string outside = base + "/important.doc";
    // This path begins with the images folder but its ".." steps lead out to base. A check that
    // compared just the beginning of the path would let the file be deleted.
    const std::string sneaky = store->imagesDir() + "/../../important copy.doc";
    std::ofstream(outside) << "the user's own words";
    std::ofstream(base + "/important copy.doc") << "more words";
    // Rows planted in the database, naming the user's files as their pictures.
    store->insertOrUpdateImage(outside, sneaky, "planted", "Image", "Viewer");
    fs::create_directories(base + "/outside");
    std::ofstream(base + "/outside/kept.png") << "png";
    settings.setInteger("maxItemCount", 1);
    LogCapture logs;
    // Ten seconds later than the planted entry, which is therefore the older one and goes over the
    // limit of 1.
    captureAt(clock.now() + 10, "new");
    // The picture is refused before the thumbnail, each with its path as the row has it. The row
    // itself is removed all the same.
    EXPECT_EQ(logs.lines(), (Previews{"[ClipboardStore] Not deleting " + outside +
                                          ": it is outside the image folders",
                                      "[ClipboardStore] Not deleting " + sneaky +
                                          ": it is outside the image folders"}));
    EXPECT_EQ(all(), (Previews{"new"}));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(base + "/important copy.doc"));

    // An images folder replaced by a link to another folder: clearing leaves what it links to.
    fs::remove_all(store->imagesDir());
    // The path of "kept.png" is now inside the images folder by its text, with no ".." in it.
    // Where the file really lies shows only when the link is followed.
    fs::create_symlink(base + "/outside", store->imagesDir());
    store->insertOrUpdateImage(store->imagesDir() + "/kept.png", "", "linked", "Image", "Viewer");
    store->deleteAll();
    store->finishRemoval();
    EXPECT_TRUE(fs::exists(base + "/outside/kept.png"));
}

TEST_F(ClipboardStoreRetention, LeftoversOlderThanAMinuteAreRemovedAtTheStart) {
    const auto [image, thumbnail] = captureImageAt(clock.now(), "named");
    // Leftovers are looked for when a store opens, so the files are laid out while none is open.
    closeStore();
    const std::string images = dataFolder() + "/images";
    const std::string thumbnails = dataFolder() + "/thumbnails";
    for (const std::string& path : {images + "/orphan.png", thumbnails + "/orphan.png",
                                    images + "/.half-written.png.Ab12Cd", images + "/young.png"})
        std::ofstream(path) << "png";
    fs::permissions(images + "/young.png", fs::perms(0644));
    fs::create_directories(images + "/a folder");
    const fs::file_time_type now = fs::file_time_type::clock::now();
    // Everything in the images folder is aged, "named.png" and "a folder" too. They must stay
    // because an entry names the one and the other is no file, not because they are young.
    for (const auto& entry : fs::directory_iterator(images))
        fs::last_write_time(entry.path(), now - std::chrono::minutes(2));
    fs::last_write_time(thumbnails + "/orphan.png", now - std::chrono::minutes(2));
    // This has to follow the loop, which made this file two minutes old as well.
    fs::last_write_time(images + "/young.png", now - std::chrono::seconds(5));
    // File times come from the system's clock, so the test clock is set to the same time for the
    // ages to come out right.
    clock.set(static_cast<double>(std::time(nullptr)));

    LogCapture logs;
    openStore();
    // The three are the two orphans and the half-written file.
    EXPECT_EQ(logs.lines(), (Previews{"[ClipboardStore] Removed 3 leftover image files"}));
    std::vector<std::string> left;
    for (const std::string& folder : {images, thumbnails})
        for (const auto& entry : fs::directory_iterator(folder))
            left.push_back(entry.path().filename());
    // A directory is listed in no set order. "named.png" is expected twice, once from each folder.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Previews{"a folder", "named.png", "named.png", "young.png"}));
    // What stays is tightened, as an older version left it readable by everyone.
    EXPECT_EQ(fs::status(images + "/young.png").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

// The same fixture under another name, which groups these tests in a suite of their own.
class ClipboardStoreDeleteEntry : public ClipboardStoreRetention {};

TEST_F(ClipboardStoreDeleteEntry, RemovesExactlyThatRowAndItsFiles) {
    const auto [image, thumbnail] = captureImageAt(100, "pic");
    const auto [other, otherThumbnail] = captureImageAt(150, "other");
    captureAt(200, "text");
    // Found by hash, since both image entries have the preview "Image".
    const std::string imageId = scalar("SELECT id FROM clipboard_items WHERE content_hash='pic'");
    LogCapture logs;
    EXPECT_TRUE(store->deleteEntry(std::stoll(imageId)));
    EXPECT_EQ(all(), (Previews{"text", "Image"}));
    EXPECT_TRUE(fs::exists(image) && fs::exists(thumbnail)) << "kept for an undo";
    store->finishRemoval();
    EXPECT_FALSE(fs::exists(image));
    EXPECT_FALSE(fs::exists(thumbnail));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(otherThumbnail));
    EXPECT_TRUE(logs.lines().empty());

    const std::int64_t textId = store->fetchRecent(std::nullopt, 1).front().id;
    EXPECT_TRUE(store->deleteEntry(textId));
    EXPECT_FALSE(store->deleteEntry(textId)) << "a second delete finds no entry";
    EXPECT_EQ(all(), (Previews{"Image"}));
    EXPECT_EQ(previewsOf(store->fetchRecent("text", 10)), Previews{}) << "gone from the index";
}

TEST_F(ClipboardStoreDeleteEntry, AFailedDeleteKeepsTheFilesAndFilesOutsideTheFoldersStay) {
    const auto [image, thumbnail] = captureImageAt(100, "kept");
    const std::int64_t id = store->fetchRecent(std::nullopt, 1).front().id;
    refuse("DELETE");
    LogCapture logs;
    EXPECT_FALSE(store->deleteEntry(id));
    EXPECT_EQ(logs.lines(),
              (std::vector<std::string>{"[ClipboardStore] ERROR: deleteEntry failed: refused"}));
    EXPECT_TRUE(fs::exists(image));
    EXPECT_TRUE(fs::exists(thumbnail));
    EXPECT_EQ(all(), (Previews{"Image"}));

    // Lifts the refusal so that the second half can delete. SQLite ignores case in the names of
    // triggers.
    execute("DROP TRIGGER IF EXISTS refuse_delete");
    const std::string outside = base + "/important.doc";
    std::ofstream(outside) << "the user's own words";
    store->insertOrUpdateImage(outside, outside, "planted", "Image", "Viewer");
    const std::int64_t planted = store->fetchRecent(std::nullopt, 1).front().id;
    EXPECT_TRUE(store->deleteEntry(planted));
    // The files would go at this step, not at the delete, so the check after it means nothing
    // without it.
    store->finishRemoval();
    EXPECT_TRUE(fs::exists(outside));
}

class ClipboardStorePins : public ClipboardStoreRetention {
protected:
    // Gives the newest entry with this preview, or -1, which is no entry's id. Image entries share
    // one preview, so "Image" is clear only while there is one of them, or when the newest is
    // meant.
    std::int64_t idOf(const std::string& preview) {
        for (const auto& item : store->fetchRecent(std::nullopt, 1000))
            if (item.preview == preview)
                return item.id;
        return -1;
    }
};

TEST_F(ClipboardStorePins, PinnedEntriesOutliveTheCountAndAgeLimitsAndCountAgainstNeither) {
    const auto [image, thumbnail] = captureImageAt(100, "pinned picture");
    captureAt(200, "pinned text");
    captureAt(300, "plain");
    ASSERT_TRUE(store->setPinned(idOf("Image"), true));
    ASSERT_TRUE(store->setPinned(idOf("pinned text"), true));
    EXPECT_FALSE(store->setPinned(9999, true));
    EXPECT_EQ(store->pinnedCount(), 2);

    settings.setInteger("maxItemCount", 1);
    // The limit of 1 is used up by "newest" alone. "plain" goes, and the two pins stay although
    // the history now holds three entries.
    captureAt(400, "newest");
    EXPECT_EQ(all(), (Previews{"newest", "pinned text", "Image"}));
    settings.setInteger("maxItemCount", 0);
    settings.setInteger("maxRetentionDays", 1);
    // The cutoff is 400 + 1 day. It takes "newest", while the pins, older still, stay.
    captureAt(400 + 2 * day, "later");
    EXPECT_EQ(all(), (Previews{"later", "pinned text", "Image"}));
    EXPECT_TRUE(fs::exists(image) && fs::exists(thumbnail));

    // Unpinned, an entry is subject to the limits again.
    ASSERT_TRUE(store->setPinned(idOf("pinned text"), false));
    // The entry unpinned above keeps its old time, 200, and so is past the cutoff at once. "later"
    // is one second old and stays.
    captureAt(400 + 2 * day + 1, "last");
    EXPECT_EQ(all(), (Previews{"last", "later", "Image"}));
}

TEST_F(ClipboardStorePins, ClearingKeepsThePinnedEntriesWithTheirPicturesUnlessAllGo) {
    const auto [kept, keptThumbnail] = captureImageAt(100, "kept");
    const auto [gone, goneThumbnail] = captureImageAt(150, "gone");
    captureAt(200, "pinned");
    captureAt(300, "plain");
    store->setPinned(idOf("pinned"), true);
    // Both image entries have the preview "Image", and idOf() would find the newer one. The oldest
    // entry of the listing is the one meant.
    store->setPinned(store->fetchRecent(std::nullopt, 10).back().id, true);
    LogCapture logs;
    store->deleteAllUnpinned();
    store->finishRemoval();
    EXPECT_EQ(all(), (Previews{"pinned", "Image"}));
    EXPECT_TRUE(fs::exists(kept) && fs::exists(keptThumbnail));
    EXPECT_FALSE(fs::exists(gone) || fs::exists(goneThumbnail));
    EXPECT_EQ(previewsOf(store->fetchRecent("plain", 10)), Previews{}) << "gone from the index";
    EXPECT_TRUE(logs.lines().empty());

    captureAt(400, "another");
    refuse("DELETE");
    store->deleteAllUnpinned();
    EXPECT_EQ(logs.lines(),
              (Previews{"[ClipboardStore] ERROR: deleteAllUnpinned failed: refused"}));
    // The refused clearing leaves "another" and the two pinned entries.
    EXPECT_EQ(all().size(), 3u);
    execute("DROP TRIGGER refuse_DELETE");
    // Unlike deleteAllUnpinned(), this takes the pinned entries too.
    store->deleteAll();
    EXPECT_TRUE(all().empty());
    EXPECT_EQ(store->pinnedCount(), 0);
}

// The last removal the user made (a delete, a clear-all of either kind) waits to be undone with
// its rows and pictures until the next one, until it is made final, or until the store closes.
class ClipboardStoreUndo : public ClipboardStoreRetention {
protected:
    // Every column of every row, so that a restored entry is seen to be the same in all.
    std::vector<std::vector<std::string>> rows() const {
        return query("SELECT * FROM clipboard_items ORDER BY id");
    }
    std::int64_t idOf(const std::string& preview) {
        for (const auto& item : store->fetchRecent(std::nullopt, 1000))
            if (item.preview == preview)
                return item.id;
        return -1;
    }
};

TEST_F(ClipboardStoreUndo, EachRemovalComesBackWholeWithPinsCountsPicturesAndSearch) {
    // The list is made before anything is captured, so the id of the image is looked up when the
    // removal runs, not here.
    const std::vector<std::pair<const char*, std::function<void(ClipboardStore&)>>> removals = {
        {"delete", [this](ClipboardStore& s) { s.deleteEntry(idOf("Image")); }},
        {"clear unpinned", [](ClipboardStore& s) { s.deleteAllUnpinned(); }},
        {"clear all", [](ClipboardStore& s) { s.deleteAll(); }},
    };
    const auto [image, thumbnail] = captureImageAt(100, "pic");
    captureAt(200, "findable words");
    captureAt(300, "pinned");
    // A count of 2 and a pin differ from what a new entry starts with, so an undo that merely
    // inserted the contents again would be noticed.
    store->incrementCopyCount(idOf("Image"));
    store->setPinned(idOf("pinned"), true);
    // The call succeeds for an entry that was not pinned, since it is there. Unpinned, the image
    // is among what "clear unpinned" removes.
    ASSERT_TRUE(store->setPinned(idOf("Image"), false));
    const auto before = rows();
    for (const auto& [name, remove] : removals) {
        SCOPED_TRACE(name);
        LogCapture logs;
        remove(*store);
        EXPECT_NE(rows(), before);
        EXPECT_TRUE(store->hasUndoableRemoval());
        EXPECT_TRUE(fs::exists(image) && fs::exists(thumbnail));

        EXPECT_TRUE(store->undoRemoval());
        // This also gives the next removal the full history to start from.
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(store->pinnedCount(), 1);
        EXPECT_EQ(store->entryCount(), 3);
        EXPECT_EQ(previewsOf(store->fetchRecent("findable", 10)), Previews{"findable words"});
        EXPECT_FALSE(store->hasUndoableRemoval());
        EXPECT_FALSE(store->undoRemoval()) << "nothing is left to bring back";
        // After the undo this must find nothing to delete, or the restored entry would lose its
        // picture.
        store->finishRemoval();
        EXPECT_TRUE(fs::exists(image) && fs::exists(thumbnail)) << "named again";
        EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
    }
}

TEST_F(ClipboardStoreUndo, OnlyTheLastRemovalCanBeUndoneAndTheOneBeforeIsFinal) {
    const auto [first, firstThumbnail] = captureImageAt(100, "first");
    const auto [second, secondThumbnail] = captureImageAt(200, "second");
    const std::int64_t firstId = store->fetchRecent(std::nullopt, 10).back().id;
    const std::int64_t secondId = store->fetchRecent(std::nullopt, 10).front().id;
    ASSERT_TRUE(store->deleteEntry(firstId));
    ASSERT_TRUE(store->deleteEntry(secondId));
    // The second delete made the first final, pictures included, without a call to
    // finishRemoval().
    EXPECT_FALSE(fs::exists(first) || fs::exists(firstThumbnail));
    EXPECT_TRUE(fs::exists(second) && fs::exists(secondThumbnail));
    ASSERT_TRUE(store->undoRemoval());
    EXPECT_EQ(store->fetchRecent(std::nullopt, 10).size(), 1u);
    EXPECT_EQ(store->fetchRecent(std::nullopt, 10).front().id, secondId);
}

// Copied again while its removal waits, an entry is the new copy's; the undo brings back the
// rest and leaves it as it is.
TEST_F(ClipboardStoreUndo, AnEntryCopiedAgainMeanwhileStaysAsTheNewCopyMadeIt) {
    captureAt(100, "again");
    captureAt(150, "other");
    // The count is now 2, so the old entry can be told from the new copy, which starts at 1.
    store->incrementCopyCount(idOf("again"));
    store->deleteAll();
    captureAt(200, "again");
    const std::int64_t newId = idOf("again");
    LogCapture logs;
    EXPECT_TRUE(store->undoRemoval());
    EXPECT_EQ(all(), (Previews{"again", "other"}));
    EXPECT_EQ(idOf("again"), newId);
    // The new copy's own count, neither replaced by the old 2 nor added to it.
    EXPECT_EQ(store->fetchRecent(std::nullopt, 1).front().copyCount, 1);
    EXPECT_TRUE(logs.lines().empty());
}

// A copy made while the newest entry's removal waits takes the number that entry had; the undo
// still brings it back, in the place of its time.
TEST_F(ClipboardStoreUndo, TheNewestComesBackAfterACopyMadeMeanwhile) {
    captureAt(100, "older");
    captureAt(200, "newest");
    ASSERT_TRUE(store->deleteEntry(idOf("newest")));
    captureAt(300, "meanwhile");
    EXPECT_TRUE(store->undoRemoval());
    EXPECT_EQ(all(), (Previews{"meanwhile", "newest", "older"}));
    // All three texts contain an "e", so the search must list the restored entry in the same place
    // as the history does.
    EXPECT_EQ(previewsOf(store->fetchRecent("e", 10)), (Previews{"meanwhile", "newest", "older"}));
}

TEST_F(ClipboardStoreUndo, ARemovalIsFinalWhenTheStoreClosesAndNothingIsLeftToUndoAfter) {
    const auto [image, thumbnail] = captureImageAt(100, "pic");
    store->deleteAll();
    // Closing makes the waiting removal final. The pictures go now, and the next store to open has
    // nothing to bring back.
    closeStore();
    EXPECT_FALSE(fs::exists(image) || fs::exists(thumbnail));
    openStore();
    EXPECT_FALSE(store->hasUndoableRemoval());
    EXPECT_FALSE(store->undoRemoval());
    EXPECT_TRUE(all().empty());
}

} // namespace snipwell::testing
