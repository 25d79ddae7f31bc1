// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncTestSupport.h"

#include "fakes/InMemorySyncedHistory.h"
#include "support/LogCapture.h"
#include "sync/HistoryMerge.h"
#include "sync/JournalFiles.h"
#include "sync/JournalReader.h"
#include "sync/Sealing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace snipwell::testing {
namespace {

namespace fs = std::filesystem;

// Checks that compacting a device's journal loses nothing a reader needs. Copies, pins and deletes
// go through a real writer, and most are also merged into an in-memory history that serves as the
// expected result. Journal readers then rebuild histories from the files, before or after
// compaction, and the tests compare the two sides, the files left on disk and the log.
const DeviceId deviceA = deviceNumber(0xa1);

// Device A's journal written with small segments, with the history A itself keeps (every
// record applied to it as the capture worker would).
class CompactionTest : public SyncFolderTest {
protected:
    // Segments of 400 bytes make a few dozen short records span several files.
    CompactionTest() : writer(openWriter(deviceA, {.segmentBytes = 400})) {}

    // The record's kind is decided by what the history shows before this copy is merged, so the
    // order of calls matters.
    void copy(const std::string& text, SyncTime at) {
        const bool known = own.shown().count(hashOf(text)) > 0;
        take(writer.appendCopy(known ? RecordKind::Recopy : RecordKind::NewEntry, hashOf(text),
                               textContent(text), "app", at));
    }
    // A failed assertion here returns from this helper only, not from the test that called it.
    void take(const std::optional<Record>& record) {
        ASSERT_TRUE(record);
        HistoryMerge::apply(own, deviceA, *record, {});
    }
    // The content source of A's history.
    JournalWriter::ContentSource contents() {
        // The lookup runs when the writer asks, so it sees the history as it is then; an entry not
        // shown has no content. The function captures the fixture and must not outlive it.
        return [this](const std::string& hash) -> std::optional<EntryContent> {
            const auto shown = own.shown();
            const auto found = shown.find(hash);
            if (found == shown.end())
                return std::nullopt;
            return found->second.content;
        };
    }
    // What a reader of A's journal makes of it from `from` on, in batches of `batch`.
    ReadPosition readInto(InMemorySyncedHistory& history, ReadPosition from,
                          std::size_t batch = 100000) {
        // Each call makes a new reader, so the returned position is all that carries over from one
        // call to the next.
        JournalReader reader(deviceFolder(deviceA), deviceA, testKey());
        const auto result = reader.read(from, batch, [&](const Record& record) {
            HistoryMerge::apply(
                history, deviceA, record,
                [&](const DeviceId&, const std::string& h) { return reader.blob(h); });
        });
        return result.position;
    }
    std::vector<std::string> journalFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(deviceFolder(deviceA)))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename());
        // Directory order is unspecified; sorting lets the tests compare whole lists. The blobs
        // folder is skipped above, not being a regular file.
        std::sort(names.begin(), names.end());
        return names;
    }

    JournalWriter writer;
    InMemorySyncedHistory own;
};

TEST_F(CompactionTest, ReaderInTheMiddleOfOldSegmentsEndsWhereAFreshReaderDoes) {
    // Thirty copies over six texts give each text five copies, at times 100 to 129.
    for (int i = 0; i < 30; ++i)
        copy("text " + std::to_string(i % 6), 100 + i);
    take(writer.appendPin(hashOf("text 1"), textContent("text 1"), 200));
    take(writer.appendDelete(hashOf("text 2"), 201));
    // The clear at 150 is later than all those copies, yet the pinned "text 1" comes through with
    // its count, as the last check shows.
    take(writer.appendClearAll(150, true));
    for (int i = 0; i < 5; ++i)
        copy("late " + std::to_string(i), 300 + i);

    // A reader that has read a part of the old segments.
    InMemorySyncedHistory middle;
    const ReadPosition stopped = readInto(middle, {}, 12);
    // Guards the setup: a reader already in the newest segment would not test resuming from one
    // that compaction removes.
    ASSERT_LT(stopped.segment, writer.end().segment);

    LogCapture log;
    ASSERT_TRUE(writer.compact(contents()));
    // These land in the segment after the snapshot, so readers must go on from the snapshot into
    // it.
    copy("after", 400);
    copy("text 1", 401);

    EXPECT_EQ(journalFiles(),
              (std::vector<std::string>{JournalFiles::snapshotName(writer.end().segment - 1),
                                        JournalFiles::segmentName(writer.end().segment)}))
        << "the snapshot replaces every older segment";
    InMemorySyncedHistory fresh;
    readInto(fresh, {});
    // The segment this position points into is gone by now; the reader has to carry on through the
    // snapshot.
    readInto(middle, stopped);
    EXPECT_EQ(middle.shown(), own.shown());
    EXPECT_EQ(fresh.shown(), own.shown());
    EXPECT_EQ(fresh.entryState(hashOf("text 2"))->deletedAt, 201)
        << "the delete is kept for copies of other devices still arriving";
    EXPECT_EQ(fresh.marks, own.marks);
    // Five copies from the loop (i = 1, 7, 13, 19, 25) and the one at 401.
    EXPECT_EQ(fresh.shown().at(hashOf("text 1")).copyCount(), 6);
}

TEST_F(CompactionTest, ReopenedWriterReadsTheSnapshotAndGoesOnCounting) {
    for (int i = 0; i < 10; ++i)
        copy("x", i);
    // Saved now because compaction deletes the file, and the test puts it back to imitate an
    // interrupted cleanup.
    const std::string firstSegment =
        fileBytes(deviceFolder(deviceA) / JournalFiles::segmentName(1));
    ASSERT_TRUE(writer.compact(contents()));
    // The program stopped after writing the snapshot, before removing what it replaces.
    writeBytes(deviceFolder(deviceA) / JournalFiles::segmentName(1), firstSegment);
    {
        auto reopened = openWriter(deviceA, {.segmentBytes = 400});
        const auto next =
            reopened.appendCopy(RecordKind::Recopy, hashOf("x"), textContent("x"), "app", 20);
        // Ten copies before the compaction plus this one: the snapshot's count is neither lost nor
        // added to that of the restored segment.
        EXPECT_EQ(next->copyCount, 11);
        EXPECT_FALSE(fs::exists(deviceFolder(deviceA) / JournalFiles::segmentName(1)));
    }
    InMemorySyncedHistory fresh;
    readInto(fresh, {});
    EXPECT_EQ(fresh.shown().at(hashOf("x")).copyCount(), 11);
}

TEST_F(CompactionTest, CompactsOnlyWhenTheJournalIsMuchLargerThanWhatItHolds) {
    auto small = openWriter(deviceNumber(0xb2),
                            {.segmentBytes = 1000, .compactMinimumBytes = 2000, .compactRatio = 4});
    // Many different entries: the journal is what it holds.
    for (int i = 0; i < 40; ++i) {
        const std::string text = "distinct entry " + std::to_string(i);
        small.appendCopy(RecordKind::NewEntry, hashOf(text), textContent(text), "app", i);
    }
    // Being above the 2000-byte minimum shows that the refusal below comes from the ratio.
    EXPECT_GT(small.journalBytes(), 2000u);
    EXPECT_FALSE(small.compactIfLarge(contents()));
    // The same entry copied again and again: the journal grows, what it holds does not.
    const std::string text = "distinct entry 0";
    for (int i = 0; i < 400; ++i)
        small.appendCopy(RecordKind::Recopy, hashOf(text), textContent(text), "app", 100 + i);
    // Taken before compacting, which shrinks the journal; the result must be under a quarter of
    // it, in line with the ratio of 4.
    const std::uint64_t before = small.journalBytes();
    LogCapture log;
    EXPECT_TRUE(small.compactIfLarge({}));
    EXPECT_LT(small.journalBytes() * 4, before);
}

TEST_F(CompactionTest, SnapshotThatDoesNotBeginAsOneIsNotFollowed) {
    for (int i = 0; i < 12; ++i)
        copy("text " + std::to_string(i), i);
    // A segment renamed to look like a newer snapshot: its records were sealed for segment 1.
    fs::copy_file(deviceFolder(deviceA) / JournalFiles::segmentName(1),
                  deviceFolder(deviceA) / JournalFiles::snapshotName(40));
    LogCapture log;
    InMemorySyncedHistory history;
    // One reader serves both reads here, unlike readInto, so the log check also covers what it
    // repeats.
    JournalReader reader(deviceFolder(deviceA), deviceA, testKey());
    const auto apply = [&](const Record& record) {
        HistoryMerge::apply(history, deviceA, record, {});
    };
    const auto first = reader.read({}, 100, apply);
    EXPECT_EQ(first.position, writer.end()) << "read on to the end, not into the false snapshot";
    // Reading again from the end must not enter the false snapshot either, and the two reads
    // together leave a single warning.
    reader.read(first.position, 100, apply);
    EXPECT_EQ(history.shown(), own.shown());
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "[Sync] Ignoring " +
                               (deviceFolder(deviceA) / JournalFiles::snapshotName(40)).string() +
                               ": it does not begin as this device's snapshot"});
}

TEST_F(CompactionTest, BlobsOfEntriesTheHistoryNoLongerHoldsAreRemoved) {
    const std::string kept = "\x89PNG kept";
    const std::string gone = "\x89PNG gone";
    for (const std::string& png : {kept, gone}) {
        ASSERT_TRUE(writer.putBlob(hashOf(png), png));
        // The record carries no image bytes, only the hash; the picture itself lies in the blob
        // stored just before.
        take(writer.appendCopy(RecordKind::NewEntry, hashOf(png), {ContentType::Image, ""}, "gimp",
                               1));
    }
    // Merged before compacting, so the content source no longer offers this entry when the writer
    // asks.
    take(writer.appendDelete(hashOf(gone), 2));
    LogCapture log;
    ASSERT_TRUE(writer.compact(contents()));
    const fs::path blobs = deviceFolder(deviceA) / "blobs";
    EXPECT_TRUE(fs::exists(blobs / Sealing::blobName(testKey(), hashOf(kept))));
    EXPECT_FALSE(fs::exists(blobs / Sealing::blobName(testKey(), hashOf(gone))));
    InMemorySyncedHistory fresh;
    readInto(fresh, {});
    // Comparing the whole map shows both that the kept picture can still be fetched and that
    // nothing came back for the deleted one.
    EXPECT_EQ(fresh.images, (std::map<std::string, std::string>{{hashOf(kept), kept}}));
}

} // namespace
} // namespace snipwell::testing
