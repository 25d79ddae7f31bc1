// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncTestSupport.h"

#include "support/LogCapture.h"
#include "sync/JournalFiles.h"
#include "sync/JournalReader.h"
#include "sync/Sealing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace snipwell::testing {
namespace {

namespace fs = std::filesystem;

const DeviceId deviceA = deviceNumber(0xa1);

struct Reading {
    // Holds what the callback of readAll() let through, so it can be shorter than the number of
    // records the reader passed.
    std::vector<Record> records;
    JournalReader::Result result;
};

// Reads from the given position to wherever the reader stops, with a limit larger than these tests
// need. SegmentEnd and Snapshot records are left out because no test appends them itself and they
// would upset the counts; result.position still lies beyond them.
Reading readAll(JournalReader& reader, ReadPosition from = {}) {
    Reading reading;
    reading.result = reader.read(from, 100000, [&](const Record& record) {
        if (record.kind != RecordKind::SegmentEnd && record.kind != RecordKind::Snapshot)
            reading.records.push_back(record);
    });
    return reading;
}

class JournalTest : public SyncFolderTest {
protected:
    // Each call gives a reader with no memory of earlier reads, so a test that depends on what a
    // reader remembers must keep using the same one.
    JournalReader readerOf(const DeviceId& device) {
        return JournalReader(deviceFolder(device), device, testKey());
    }
    fs::path segment(std::uint64_t number) const {
        return deviceFolder(deviceA) / JournalFiles::segmentName(number);
    }
};

// Each append returns the record as it was written, including what the writer fills in itself,
// such as copyCount. Comparing those with the records read back therefore covers every field that
// Record's comparison does. The result is dereferenced directly, so an append that gives no record
// is not handled here.
TEST_F(JournalTest, EveryKindOfRecordReadsBackAsWritten) {
    JournalWriter writer = openWriter(deviceA);
    std::vector<Record> written;
    const std::string text = "ssh-ed25519 AAAA secret";
    written.push_back(
        *writer.appendCopy(RecordKind::NewEntry, hashOf(text), textContent(text), "xterm", 1000));
    written.push_back(
        *writer.appendCopy(RecordKind::Recopy, hashOf(text), textContent(text), "firefox", 2000));
    const EntryContent files{ContentType::File, "/home/u/a.txt\n/home/u/b.txt"};
    written.push_back(
        *writer.appendCopy(RecordKind::NewEntry, hashOf("files"), files, "nautilus", 2500));
    written.push_back(*writer.appendPin(hashOf(text), textContent(text), 3000));
    written.push_back(*writer.appendUnpin(hashOf(text), textContent(text), 4000));
    written.push_back(*writer.appendDelete(hashOf(text), 5000));
    written.push_back(*writer.appendClearAll(6000, true));
    written.push_back(*writer.appendDeviceName("laptop", 7000));
    EXPECT_EQ(written[0].copyCount, 1);
    // Both copies have the same hash, so the second one continues the first one's count: 1, then
    // 2.
    EXPECT_EQ(written[1].copyCount, 2) << "the running count of this device's own copies";

    JournalReader reader = readerOf(deviceA);
    const Reading reading = readAll(reader);
    EXPECT_EQ(reading.records, written);
    // Reader and writer must agree on where the journal ends, otherwise reading on from a stored
    // position would repeat or miss records.
    EXPECT_EQ(reading.result.position, writer.end());
    EXPECT_EQ(reading.result.stop, JournalReader::Stop::CaughtUp);
    EXPECT_EQ(readAll(reader, reading.result.position).records.size(), 0u)
        << "from the position after the last record nothing is read again";
}

// Looks for the plain strings in the name and the bytes of whatever lies below the sync folder:
// text, image bytes, both hashes and the source app. Hashes count as secrets too, since anyone who
// guesses a content could confirm it by its hash.
TEST_F(JournalTest, NothingInTheFolderReadsAsTheContentOrItsHash) {
    JournalWriter writer = openWriter(deviceA);
    const std::string text = "password hunter2 for the bank";
    const std::string png = "\x89PNG image bytes of a screenshot";
    const std::string imageHash = hashOf("image|" + png);
    writer.appendCopy(RecordKind::NewEntry, hashOf(text), textContent(text), "keepassxc", 1000);
    // The blob is put before its record is appended, because a reader stops at an image record
    // whose blob is not there.
    ASSERT_TRUE(writer.putBlob(imageHash, png));
    writer.appendCopy(RecordKind::NewEntry, imageHash, {ContentType::Image, ""}, "gimp", 2000);

    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename();
        EXPECT_EQ(name.find(imageHash), std::string::npos) << "a blob is not named by its hash";
        EXPECT_EQ(name.find(hashOf(text)), std::string::npos);
        if (!entry.is_regular_file())
            continue;
        const std::string bytes = fileBytes(entry.path());
        for (const std::string& secret :
             {text, png, imageHash, hashOf(text), std::string("keepassxc")})
            EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path() << " holds " << secret;
    }
    JournalReader reader = readerOf(deviceA);
    // The counterpart to the search above: with the key, the same bytes can be found by their hash
    // and opened.
    EXPECT_EQ(reader.blob(imageHash), png);
    EXPECT_NE(Sealing::blobName(keyOf("another"), imageHash),
              Sealing::blobName(testKey(), imageHash))
        << "the name depends on the key";
}

TEST_F(JournalTest, HalfArrivedRecordIsReadOnceTheRestArrives) {
    JournalWriter writer = openWriter(deviceA);
    for (int i = 0; i < 3; ++i) {
        const std::string text = "copy " + std::to_string(i);
        writer.appendCopy(RecordKind::NewEntry, hashOf(text), textContent(text), "app", 1000 + i);
    }
    const std::string whole = fileBytes(segment(1));
    // The receiving side sees the file as the sync engine writes it: whole records, then a
    // part of the third (cut inside its length, its nonce and its ciphertext).
    for (const std::size_t missing : {whole.size() - 2, std::size_t{60}, std::size_t{10}}) {
        SCOPED_TRACE(missing);
        LogCapture log;
        const fs::path other = root / "arriving";
        fs::create_directories(other / deviceA.hex());
        writeBytes(other / deviceA.hex() / JournalFiles::segmentName(1),
                   whole.substr(0, whole.size() - missing));
        JournalReader reader(other / deviceA.hex(), deviceA, testKey());
        const Reading early = readAll(reader);
        EXPECT_LT(early.records.size(), 3u);
        EXPECT_EQ(early.result.skipped, 0u);
        writeBytes(other / deviceA.hex() / JournalFiles::segmentName(1), whole);
        // The same reader goes on from where it stopped. The two counts must add up to 3, so no
        // record is lost at the cut and none is read twice.
        const Reading later = readAll(reader, early.result.position);
        EXPECT_EQ(early.records.size() + later.records.size(), 3u);
        EXPECT_EQ(later.records.back().content, textContent("copy 2"));
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        // The next length starts with an empty folder and not with the complete file of this
        // round.
        fs::remove_all(other);
    }
}

TEST_F(JournalTest, SegmentsRollOverAndTheReaderWaitsForAnEarlierOneToEnd) {
    // The small limit makes twelve short entries spill into several segments; the assertion below
    // makes sure there are at least three, so that later segments are waiting while segment 1 is
    // cut.
    JournalWriter writer = openWriter(deviceA, {.segmentBytes = 300});
    for (int i = 0; i < 12; ++i) {
        const std::string text = "entry number " + std::to_string(i);
        writer.appendCopy(RecordKind::NewEntry, hashOf(text), textContent(text), "app", i);
    }
    ASSERT_GE(writer.end().segment, 3u);
    JournalReader reader = readerOf(deviceA);
    EXPECT_EQ(readAll(reader).records.size(), 12u);

    // Segment 2 arrived before the last version of segment 1, the one with its SegmentEnd:
    // nothing of 2 is read before 1 has ended.
    const std::string first = fileBytes(segment(1));
    // Takes enough bytes off the end that the SegmentEnd record is no longer whole, while segments
    // 2 and later stay complete.
    writeBytes(segment(1), first.substr(0, first.size() - Sealing::recordOverhead - 1));
    JournalReader early = readerOf(deviceA);
    const Reading cut = readAll(early);
    EXPECT_EQ(cut.result.position.segment, 1u);
    EXPECT_LT(cut.records.size(), 12u);
    writeBytes(segment(1), first);
    // Once segment 1 is whole again, the same reader picks up at its position there and runs on
    // through the later segments, and both reads together give each of the 12 entries once.
    EXPECT_EQ(cut.records.size() + readAll(early, cut.result.position).records.size(), 12u);
}

TEST_F(JournalTest, ImageRecordWaitsForItsBlob) {
    JournalWriter writer = openWriter(deviceA);
    const std::string png = "\x89PNG bytes";
    const std::string hash = hashOf("image|" + png);
    ASSERT_TRUE(writer.putBlob(hash, png));
    writer.appendCopy(RecordKind::NewEntry, hash, {ContentType::Image, ""}, "gimp", 1000);
    // The blob's file name can be worked out from the key and the content hash, which lets the
    // test take the file away and bring it back.
    const fs::path blob = deviceFolder(deviceA) / "blobs" / Sealing::blobName(testKey(), hash);
    const std::string sealed = fileBytes(blob);
    fs::remove(blob);

    JournalReader reader = readerOf(deviceA);
    const Reading missing = readAll(reader);
    // A missing blob holds the reader at the record instead of skipping it. The position stays in
    // front of the record, so the later reads from missing.result.position meet it again.
    EXPECT_EQ(missing.result.stop, JournalReader::Stop::BlobPending);
    EXPECT_TRUE(missing.records.empty());
    // A half-written blob must count as still on its way; treating it as damage would lose the
    // image for good.
    writeBytes(blob, sealed.substr(0, sealed.size() / 2));
    EXPECT_EQ(readAll(reader, missing.result.position).result.stop,
              JournalReader::Stop::BlobPending)
        << "half a blob is not there yet";
    writeBytes(blob, sealed);
    const Reading arrived = readAll(reader, missing.result.position);
    ASSERT_EQ(arrived.records.size(), 1u);
    EXPECT_EQ(reader.blob(hash), png);
}

TEST_F(JournalTest, ConflictCopiesAndUnknownFilesAreIgnoredWithOneLineEach) {
    JournalWriter writer = openWriter(deviceA);
    writer.appendCopy(RecordKind::NewEntry, hashOf("x"), textContent("x"), "app", 1);
    const fs::path folder = deviceFolder(deviceA);
    fs::copy_file(segment(1),
                  folder / "0000000000000001.sync-conflict-20270104-101010-ABCDEFG.seg");
    writeBytes(folder / "notes.txt", "hello");
    // Temporary files of Syncthing come and go while it transfers, so these two are passed over
    // without a line, unlike the conflict copy and notes.txt.
    writeBytes(folder / ".syncthing.0000000000000002.seg.tmp", "partial");
    writeBytes(folder / ".syncthing.0000000000000002.sync-conflict-20270104-101010-ABCDEFG.seg.tmp",
               "partial");
    LogCapture log;
    JournalReader reader = readerOf(deviceA);
    EXPECT_EQ(readAll(reader).records.size(), 1u);
    // A second read by the same reader must add no lines.
    readAll(reader);
    const std::string prefix = "[Sync] Ignoring " + folder.string() + "/";
    // The comparison also fixes the order, the conflict copy before notes.txt, which a plain
    // directory listing does not promise.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  prefix + "0000000000000001.sync-conflict-20270104-101010-ABCDEFG.seg: a sync "
                           "conflict copy",
                  prefix + "notes.txt: not a sync journal file"}));
}

// The inner block ends the first writer before the file is changed, so the second one has to learn
// everything from the disk.
TEST_F(JournalTest, ReopenedWriterGoesOnCountingAndCutsOffAnUnfinishedRecord) {
    {
        JournalWriter writer = openWriter(deviceA);
        writer.appendCopy(RecordKind::NewEntry, hashOf("x"), textContent("x"), "app", 1);
        writer.appendCopy(RecordKind::Recopy, hashOf("x"), textContent("x"), "app", 2);
    }
    // The program stopped in the middle of a write.
    std::string bytes = fileBytes(segment(1));
    // Twenty bytes copied from the file itself stand at the end like a record that was begun and
    // not finished.
    writeBytes(segment(1), bytes + bytes.substr(8, 20));
    LogCapture log;
    JournalWriter writer = openWriter(deviceA);
    // Opening the writer is enough to cut the fragment off, and the whole records before it stay
    // byte for byte. Had it stayed, the next record would be appended behind it and the reader
    // could not find where that one starts.
    EXPECT_EQ(fileBytes(segment(1)), bytes);
    const auto third =
        writer.appendCopy(RecordKind::Recopy, hashOf("x"), textContent("x"), "app", 3);
    // The count goes on from the two copies already in the journal, so a restart does not begin
    // again at 1.
    EXPECT_EQ(third->copyCount, 3);
    JournalReader reader = readerOf(deviceA);
    const Reading reading = readAll(reader);
    EXPECT_EQ(reading.records.size(), 3u);
    EXPECT_EQ(reading.result.skipped, 0u);
}

} // namespace
} // namespace snipwell::testing
