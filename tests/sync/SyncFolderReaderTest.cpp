#include "SyncTestSupport.h"

#include "fakes/InMemorySyncedHistory.h"
#include "support/LogCapture.h"
#include "sync/SyncFolderReader.h"

#include <gtest/gtest.h>

namespace snipwell::testing {
namespace {

const DeviceId deviceA = deviceNumber(0xa1);
const DeviceId deviceB = deviceNumber(0xb2);
const DeviceId deviceC = deviceNumber(0xc3);

class SyncFolderReaderTest : public SyncFolderTest {
protected:
    SyncFolderReaderTest() : writerA(openWriter(deviceA)), writerB(openWriter(deviceB)) {}

    static void copy(JournalWriter& writer, const std::string& text, SyncTime at,
                     RecordKind kind = RecordKind::NewEntry) {
        ASSERT_TRUE(writer.appendCopy(kind, hashOf(text), textContent(text), "app", at));
    }
    std::int64_t countOf(const std::string& text) {
        const auto shown = history.shown();
        const auto found = shown.find(hashOf(text));
        return found == shown.end() ? 0 : found->second.copyCount();
    }

    JournalWriter writerA;
    JournalWriter writerB;
    InMemorySyncedHistory history;
};

TEST_F(SyncFolderReaderTest, RestartResumesAtTheReadPositionsAndAppliesNothingTwice) {
    copy(writerA, "x", 1);
    copy(writerB, "x", 2);
    copy(writerB, "y", 3);
    {
        SyncFolderReader reader(root, deviceC, testKey(), history);
        EXPECT_EQ(reader.catchUp(), 3u);
    }
    EXPECT_EQ(countOf("x"), 2);
    const int commits = history.commits;

    copy(writerA, "x", 4, RecordKind::Recopy);
    SyncFolderReader restarted(root, deviceC, testKey(), history);
    EXPECT_EQ(restarted.catchUp(), 1u) << "only the record written since";
    EXPECT_EQ(countOf("x"), 3);
    EXPECT_EQ(countOf("y"), 1);
    EXPECT_EQ(restarted.catchUp(), 0u);
    EXPECT_GT(history.commits, commits);
}

TEST_F(SyncFolderReaderTest, BatchTheHistoryCannotCommitIsReadAgain) {
    for (int i = 0; i < 7; ++i)
        copy(writerA, "entry " + std::to_string(i), i);
    SyncFolderReader reader(root, deviceC, testKey(), history);
    history.commitsAccepted = false;
    EXPECT_EQ(reader.catchUp(3), 0u);
    EXPECT_TRUE(history.shown().empty());
    EXPECT_EQ(history.readPosition(deviceA), ReadPosition{});

    history.commitsAccepted = true;
    EXPECT_EQ(reader.catchUp(3), 7u);
    EXPECT_EQ(history.shown().size(), 7u);
    EXPECT_GE(history.commits, 3) << "in batches of three";
}

TEST_F(SyncFolderReaderTest, OwnJournalIsNotReadAndAWronglyKeyedDeviceIsCounted) {
    auto own = openWriter(deviceC);
    copy(own, "mine", 1);
    auto stranger = JournalWriter::open(root, deviceNumber(0xd4), keyOf("other"), {}).value();
    ASSERT_TRUE(stranger.appendCopy(RecordKind::NewEntry, hashOf("theirs"), textContent("theirs"),
                                    "app", 2));
    copy(writerA, "a", 3);
    writeBytes(root / "README.txt", "what is this folder");

    LogCapture log;
    SyncFolderReader reader(root, deviceC, testKey(), history);
    EXPECT_EQ(reader.catchUp(), 1u);
    reader.catchUp();
    EXPECT_EQ(countOf("a"), 1);
    EXPECT_EQ(countOf("mine"), 0);
    EXPECT_EQ(countOf("theirs"), 0);
    const auto devices = reader.devices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].device, deviceA);
    EXPECT_EQ(devices[0].seen.lastRecordAt, 3);
    EXPECT_EQ(devices[2].device, deviceNumber(0xd4));
    EXPECT_EQ(devices[2].skippedRecords, 1u);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(),
                         "[Sync] Ignoring " + (root / "README.txt").string() +
                             ": not a sync journal file"),
              1);
}

TEST_F(SyncFolderReaderTest, DeviceNameAndLastRecordOutliveARestartAndACompaction) {
    ASSERT_TRUE(writerA.appendDeviceName("desktop", 5));
    copy(writerA, "x", 6);
    ASSERT_TRUE(writerA.appendDeviceName("office desktop", 7));
    copy(writerA, "y", 9);
    LogCapture log;
    ASSERT_TRUE(writerA.compact({}));
    const DeviceSeen expected{"office desktop", 7, 9};
    {
        SyncFolderReader reader(root, deviceC, testKey(), history);
        reader.catchUp();
        EXPECT_EQ(reader.devices().front().seen, expected);
    }
    SyncFolderReader restarted(root, deviceC, testKey(), history);
    EXPECT_EQ(restarted.catchUp(), 0u);
    EXPECT_EQ(restarted.devices().front().seen, expected);
}

TEST_F(SyncFolderReaderTest, HistoryHeldBeforeTheJournalArrivesWithItsCountsAndPins) {
    ASSERT_TRUE(writerA.appendHeldEntry(
        {hashOf("old"), textContent("old"), "gedit", 10, 50, 4, PinChange{true, 40}}));
    ASSERT_TRUE(writerA.appendHeldEntry(
        {hashOf("older"), textContent("older"), "xterm", 5, 5, 1, std::nullopt}));
    copy(writerA, "old", 60, RecordKind::Recopy);
    copy(writerB, "old", 55);

    SyncFolderReader reader(root, deviceC, testKey(), history);
    reader.catchUp();
    const auto shown = history.shown();
    ASSERT_EQ(shown.size(), 2u);
    const EntryState& old = shown.at(hashOf("old"));
    EXPECT_EQ(old.copyCount(), 6) << "four held, one more on A, one on B";
    EXPECT_TRUE(old.pinned());
    EXPECT_EQ(old.firstCopiedAt, 10);
    EXPECT_EQ(old.lastCopiedAt, 60);
    EXPECT_EQ(shown.at(hashOf("older")).sourceApp, "xterm");
}

TEST_F(SyncFolderReaderTest, ImageArrivesWithItsBytes) {
    const std::string png = "\x89PNG\r\n\x1a\n image bytes";
    const std::string hash = hashOf("image|" + png);
    ASSERT_TRUE(writerA.putBlob(hash, png));
    ASSERT_TRUE(
        writerA.appendCopy(RecordKind::NewEntry, hash, {ContentType::Image, ""}, "gimp", 1));
    SyncFolderReader reader(root, deviceC, testKey(), history);
    EXPECT_EQ(reader.catchUp(), 1u);
    EXPECT_EQ(history.images, (std::map<std::string, std::string>{{hash, png}}));
}

} // namespace
} // namespace snipwell::testing
