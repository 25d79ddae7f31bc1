// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncTestSupport.h"

#include "fakes/InMemorySyncedHistory.h"
#include "support/LogCapture.h"
#include "sync/HistoryMerge.h"
#include "sync/SyncFolderReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace snipwell::testing {
namespace {

// Writes real journals into a temporary sync folder, lets a SyncFolderReader catch up on them, and
// checks the in-memory history it fills. The reader usually runs as device C, while A and B write.
// Read positions and devices seen live in the history, so a new reader on the same history plays a
// restart. The last part joins a writer, a reader and a history into whole devices that read each
// other's journals.
const DeviceId deviceA = deviceNumber(0xa1);
const DeviceId deviceB = deviceNumber(0xb2);
const DeviceId deviceC = deviceNumber(0xc3);

class SyncFolderReaderTest : public SyncFolderTest {
protected:
    // The base class has made the folder by the time these open. Both journals therefore exist in
    // every test, even when only one is written to, and both devices turn up in the reader's list.
    SyncFolderReaderTest() : writerA(openWriter(deviceA)), writerB(openWriter(deviceB)) {}

    // Times in these tests are small plain numbers; only their order matters.
    static void copy(JournalWriter& writer, const std::string& text, SyncTime at,
                     RecordKind kind = RecordKind::NewEntry) {
        ASSERT_TRUE(writer.appendCopy(kind, hashOf(text), textContent(text), "app", at));
    }
    // Gives 0 for an entry that is not shown, whether it never arrived or was deleted. The local
    // map keeps the found iterator valid.
    std::int64_t countOf(const std::string& text) {
        const auto shown = history.shown();
        const auto found = shown.find(hashOf(text));
        return found == shown.end() ? 0 : found->second.copyCount();
    }

    JournalWriter writerA;
    JournalWriter writerB;
    InMemorySyncedHistory history;
};

// The first reader takes three records, and "x" counts 2, one from each device. After the restart
// only A's re-copy is new, so "x" goes to 3; a count of 5 would mean the old records were applied
// again.
TEST_F(SyncFolderReaderTest, RestartResumesAtTheReadPositionsAndAppliesNothingTwice) {
    copy(writerA, "x", 1);
    copy(writerB, "x", 2);
    copy(writerB, "y", 3);
    {
        SyncFolderReader reader(root, deviceC, testKey(), history);
        EXPECT_EQ(reader.catchUp(), 3u);
    }
    EXPECT_EQ(countOf("x"), 2);
    // Taken before the restart, so the last check proves that the new record was committed and not
    // just applied.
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
    // A refused commit must leave no trace: the records are not counted as applied, no entry shows
    // and the position stays at the start. That is what makes the next catchUp read the same
    // records.
    history.commitsAccepted = false;
    EXPECT_EQ(reader.catchUp(3), 0u);
    EXPECT_TRUE(history.shown().empty());
    EXPECT_EQ(history.readPosition(deviceA), ReadPosition{});

    history.commitsAccepted = true;
    EXPECT_EQ(reader.catchUp(3), 7u);
    EXPECT_EQ(history.shown().size(), 7u);
    // Seven records in batches of three need at least 3 + 3 + 1, so three commits. More are
    // allowed.
    EXPECT_GE(history.commits, 3) << "in batches of three";
}

TEST_F(SyncFolderReaderTest, OwnJournalIsNotReadAndAWronglyKeyedDeviceIsCounted) {
    // Written under the reader's own id into the same folder. Reading it back would bring a device
    // its own changes a second time.
    auto own = openWriter(deviceC);
    copy(own, "mine", 1);
    // This journal is opened with a key from another passphrase, so the reader can find the device
    // but not read its record.
    auto stranger = JournalWriter::open(root, deviceNumber(0xd4), keyOf("other"), {}).value();
    ASSERT_TRUE(stranger.appendCopy(RecordKind::NewEntry, hashOf("theirs"), textContent("theirs"),
                                    "app", 2));
    copy(writerA, "a", 3);
    writeBytes(root / "README.txt", "what is this folder");

    LogCapture log;
    SyncFolderReader reader(root, deviceC, testKey(), history);
    EXPECT_EQ(reader.catchUp(), 1u);
    // A second pass over the same folder must neither count the unreadable record again nor repeat
    // the log line about the stray file.
    reader.catchUp();
    EXPECT_EQ(countOf("a"), 1);
    EXPECT_EQ(countOf("mine"), 0);
    EXPECT_EQ(countOf("theirs"), 0);
    const auto devices = reader.devices();
    // A, B and the wrongly keyed device, in the order of their ids. B is listed though it wrote no
    // copies, and the reader's own device C is left out.
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].device, deviceA);
    EXPECT_EQ(devices[0].seen.lastRecordAt, 3);
    EXPECT_EQ(devices[2].device, deviceNumber(0xd4));
    EXPECT_EQ(devices[2].skippedRecords, 1u);
    EXPECT_EQ(log.count("[Sync] Ignoring " + (root / "README.txt").string() +
                        ": not a sync journal file"),
              1);
}

TEST_F(SyncFolderReaderTest, DeviceNameAndLastRecordOutliveARestartAndACompaction) {
    ASSERT_TRUE(writerA.appendDeviceName("desktop", 5));
    copy(writerA, "x", 6);
    ASSERT_TRUE(writerA.appendDeviceName("office desktop", 7));
    copy(writerA, "y", 9);
    LogCapture log;
    // Compacting comes before the first read, so the reader can learn the name and the last record
    // time only from what the compacted journal still holds.
    ASSERT_TRUE(writerA.compact({}));
    // The later name wins with its own time, 7, while the last record is the copy of "y" at 9.
    const DeviceSeen expected{"office desktop", 7, 9};
    {
        SyncFolderReader reader(root, deviceC, testKey(), history);
        reader.catchUp();
        EXPECT_EQ(reader.devices().front().seen, expected);
    }
    SyncFolderReader restarted(root, deviceC, testKey(), history);
    // No record is read this time, so the name and times expected next can only come from the
    // history.
    EXPECT_EQ(restarted.catchUp(), 0u);
    EXPECT_EQ(restarted.devices().front().seen, expected);
}

TEST_F(SyncFolderReaderTest, HistoryHeldBeforeTheJournalArrivesWithItsCountsAndPins) {
    // The numbers are the first copy at 10, the last at 50 and four copies, with a pin set at 40.
    // The later copies below carry no pin change and must leave the pin in place.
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
    // The first copy is the earliest of 10, 55 and 60, and the last copy the latest of 50, 55 and
    // 60, whichever device they come from.
    EXPECT_EQ(old.firstCopiedAt, 10);
    EXPECT_EQ(old.lastCopiedAt, 60);
    EXPECT_EQ(shown.at(hashOf("older")).sourceApp, "xterm");
}

// A device as the program will run it: its own changes go to its journal and, as the
// records written, into its own history; a reader brings in the others'.
struct Device {
    // The reader gets a reference to this object's own history and fills it on each catchUp, so a
    // Device has to stay where it was built.
    Device(const std::filesystem::path& root, const DeviceId& id)
        : id(id), writer(JournalWriter::open(root, id, testKey(), {}).value()),
          reader(root, id, testKey(), history) {}

    // Takes the record just as the writer returned it, so this device merges the same data the
    // others will read from the journal. An empty optional means the journal write failed, and
    // then the history is not changed either.
    void apply(const std::optional<Record>& record) {
        ASSERT_TRUE(record);
        HistoryMerge::apply(history, id, *record, {});
    }
    // Whether this is a re-copy depends on the entries shown now, which include those read from
    // other devices.
    void copy(const std::string& text, SyncTime at) {
        const bool held = history.shown().count(hashOf(text)) > 0;
        apply(writer.appendCopy(held ? RecordKind::Recopy : RecordKind::NewEntry, hashOf(text),
                                textContent(text), "app", at));
    }
    // Each entry as the user sees it: text, count, pin and last copy.
    std::vector<std::tuple<std::string, std::int64_t, bool, SyncTime>> seen() const {
        // Relies on each shown entry having content and a last copy time. The list follows the
        // order of the history's map, which is by hash.
        std::vector<std::tuple<std::string, std::int64_t, bool, SyncTime>> list;
        for (const auto& [hash, state] : history.shown())
            list.emplace_back(state.content->data, state.copyCount(), state.pinned(),
                              *state.lastCopiedAt);
        return list;
    }

    DeviceId id;
    // Declared before the reader that refers to it, so it is built earlier and destroyed later.
    InMemorySyncedHistory history;
    JournalWriter writer;
    SyncFolderReader reader;
};

// Each device misses some of the other's changes when it makes its own. The histories must still
// end equal, because the outcome hangs on record times and not on the order of reading.
TEST_F(SyncFolderReaderTest, TwoDevicesThatReadEachOtherEndWithTheSameHistory) {
    Device a(root, deviceNumber(0x0a));
    Device b(root, deviceNumber(0x0b));
    a.copy("both at once", 100);
    b.copy("both at once", 100);
    a.copy("kept by its pin", 101);
    a.copy("deleted on b", 102);
    b.reader.catchUp();
    a.reader.catchUp();
    EXPECT_EQ(a.history.shown().at(hashOf("both at once")).copyCount(), 2);
    EXPECT_EQ(b.history.shown().size(), 3u) << "one entry for the copy made on both at once";
    a.apply(a.writer.appendPin(hashOf("kept by its pin"), textContent("kept by its pin"), 103));
    b.apply(b.writer.appendDelete(hashOf("deleted on b"), 104));
    b.copy("copied on b", 105);
    a.reader.catchUp();
    b.reader.catchUp();
    // Takes the unpinned entries copied before 106, "both at once" and "copied on b", and leaves
    // the pinned one.
    b.apply(b.writer.appendClearAll(106, true));
    // Device a has not read the clear-all yet, but its copy at 107 is later than 106 and so
    // survives on both devices.
    a.copy("after the clear", 107);
    // Nothing is written between the rounds, so the second one must leave both histories as they
    // are.
    for (int round = 0; round < 2; ++round) {
        a.reader.catchUp();
        b.reader.catchUp();
    }
    using Seen = std::tuple<std::string, std::int64_t, bool, SyncTime>;
    EXPECT_EQ(a.seen(), b.seen());
    // The pinned entry keeps 101 as its last copy; the pin at 103 is not a copy and changes
    // neither the time nor the count.
    std::vector<Seen> expected{{"after the clear", 1, false, 107},
                               {"kept by its pin", 1, true, 101}};
    // Sorted by hash to match the order in which seen() lists the entries.
    std::sort(expected.begin(), expected.end(), [](const Seen& x, const Seen& y) {
        return hashOf(std::get<0>(x)) < hashOf(std::get<0>(y));
    });
    EXPECT_EQ(a.seen(), expected);
}

TEST_F(SyncFolderReaderTest, WriterNeedsTheSyncFolderToBeThere) {
    LogCapture log;
    EXPECT_FALSE(JournalWriter::open(root / "not mounted", deviceA, testKey(), {}));
    // Opening must fail without making the folder, or a journal could end up in an empty place
    // where the shared folder is expected to appear.
    EXPECT_FALSE(std::filesystem::exists(root / "not mounted"));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"[Sync] ERROR: The sync folder " +
                                       (root / "not mounted").string() + " is not there"});
}

TEST_F(SyncFolderReaderTest, ImageArrivesWithItsBytes) {
    const std::string png = "\x89PNG\r\n\x1a\n image bytes";
    const std::string hash = hashOf("image|" + png);
    // The bytes go in before the record that names them, so a reader that finds the record can
    // also find its picture.
    ASSERT_TRUE(writerA.putBlob(hash, png));
    ASSERT_TRUE(
        writerA.appendCopy(RecordKind::NewEntry, hash, {ContentType::Image, ""}, "gimp", 1));
    SyncFolderReader reader(root, deviceC, testKey(), history);
    EXPECT_EQ(reader.catchUp(), 1u);
    // Compares the whole map, so the bytes must arrive unchanged, under the record's hash and with
    // no other image beside them.
    EXPECT_EQ(history.images, (std::map<std::string, std::string>{{hash, png}}));
}

} // namespace
} // namespace snipwell::testing
