// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncTestSupport.h"

#include "support/LogCapture.h"
#include "sync/JournalFiles.h"
#include "sync/JournalReader.h"
#include "sync/Sealing.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace snipwell::testing {
namespace {

namespace fs = std::filesystem;

// The fixture's journal belongs to this device; deviceB serves as a wrong address for the same
// bytes.
const DeviceId deviceA = deviceNumber(0xa1);
const DeviceId deviceB = deviceNumber(0xb2);

// A segment's header and its sealed records, each as its bytes.
struct Frames {
    std::string header;
    std::vector<std::string> records;

    // Undoes framesOf(): a file of whole records comes back byte for byte, so a test alters
    // nothing but what it changes in the frames.
    std::string joined() const {
        std::string bytes = header;
        for (const std::string& record : records)
            bytes += record;
        return bytes;
    }
};

// Splits a segment without the key, since the length in front of each record is not sealed. A last
// record that is cut off is kept at its shorter size; trailing bytes too few for a length field
// are dropped.
Frames framesOf(const std::string& bytes) {
    Frames frames;
    frames.header = bytes.substr(0, JournalFiles::segmentHeader.size());
    std::size_t offset = frames.header.size();
    while (offset + Sealing::lengthBytes <= bytes.size()) {
        std::uint32_t length = 0;
        // The length is stored low byte first: bytes 2c 01 followed by zeros give 0x2c + (0x01 <<
        // 8) = 300.
        for (std::size_t i = 0; i < Sealing::lengthBytes; ++i)
            length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i]))
                      << (8 * i);
        // The stored length counts neither itself nor the nonce, so both are added to reach the
        // start of the next record.
        const std::size_t size = Sealing::lengthBytes + Sealing::nonceBytes + length;
        frames.records.push_back(bytes.substr(offset, size));
        offset += size;
    }
    return frames;
}

class JournalTamperingTest : public SyncFolderTest {
protected:
    // Leaves four sealed records, r0 to r3, in segment 1 of device A, at sequence numbers 0 to 3.
    // The segment is read back while the writer is still in scope, so appended records must
    // already be in the file by then.
    JournalTamperingTest() {
        JournalWriter writer = openWriter(deviceA);
        for (int i = 0; i < 4; ++i) {
            const std::string text = "r" + std::to_string(i);
            writer.appendCopy(RecordKind::NewEntry, hashOf(text), textContent(text), "app", i);
        }
        segment = deviceFolder(deviceA) / JournalFiles::segmentName(1);
        frames = framesOf(fileBytes(segment));
    }

    fs::path segment;
    Frames frames;
};

// A record opens only at the place it was sealed for, which explains the counts. Swapping records
// 1 and 2 loses both, while r3 still stands at 3 and opens. Dropping record 1 moves r2 and r3 down
// to places 1 and 2, so both are lost and only r0 is read. A copy of r0 at the end stands at place
// 4 and is skipped once.
TEST_F(JournalTamperingTest, ChangedMovedReorderedReplayedAndWronglyKeyedRecordsAreSkipped) {
    const struct {
        const char* what;
        std::function<void(Frames&)> change;
        std::vector<std::string> read;
        std::size_t skipped;
    } cases[] = {
        {"nothing changed", [](Frames&) {}, {"r0", "r1", "r2", "r3"}, 0},
        {"a ciphertext byte changed",
         [](Frames& f) { f.records[1][40] = static_cast<char>(f.records[1][40] ^ 1); },
         {"r0", "r2", "r3"},
         1},
        {"a nonce byte changed",
         [](Frames& f) { f.records[2][5] = static_cast<char>(f.records[2][5] ^ 0x80); },
         {"r0", "r1", "r3"},
         1},
        {"two records swapped",
         [](Frames& f) { std::swap(f.records[1], f.records[2]); },
         {"r0", "r3"},
         2},
        {"a record replayed at the end",
         [](Frames& f) { f.records.push_back(f.records[0]); },
         {"r0", "r1", "r2", "r3"},
         1},
        {"a record replayed over a later one",
         [](Frames& f) { f.records[3] = f.records[1]; },
         {"r0", "r1", "r2"},
         1},
        {"a record dropped", [](Frames& f) { f.records.erase(f.records.begin() + 1); }, {"r0"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes a copy, so the damage of one does not carry over into the next.
        Frames changed = frames;
        c.change(changed);
        writeBytes(segment, changed.joined());
        LogCapture log;
        JournalReader reader(deviceFolder(deviceA), deviceA, testKey());
        std::vector<std::string> read;
        const auto result = reader.read(
            {}, 100, [&](const Record& record) { read.push_back(record.content->data); });
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(result.skipped, c.skipped);
        // However many records are skipped, at most two lines appear: 0 skipped gives none, 1
        // gives one, and 2 or more give two.
        EXPECT_EQ(log.lines().size(), std::min<std::size_t>(c.skipped, 2))
            << "the first skipped record, then how many more";
    }
}

// The key is right in both halves, so it is the device or the segment number alone that keeps the
// records from opening.
TEST_F(JournalTamperingTest, RecordsOpenOnlyInTheirOwnDevicesFolderAndSegment) {
    // Device A's segment put into device B's folder, and renamed to be segment 2 of A.
    fs::create_directories(deviceFolder(deviceB));
    fs::copy_file(segment, deviceFolder(deviceB) / JournalFiles::segmentName(1));
    LogCapture log;
    JournalReader reader(deviceFolder(deviceB), deviceB, testKey());
    std::size_t read = 0;
    auto result = reader.read({}, 100, [&](const Record&) { ++read; });
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(result.skipped, 4u);

    writeBytes(deviceFolder(deviceA) / JournalFiles::segmentName(2), frames.joined());
    JournalReader renamed(deviceFolder(deviceA), deviceA, testKey());
    // Reading starts at segment 2, because from the beginning the genuine segment 1 would come
    // first and its four records would be counted in read.
    result = renamed.read({2, 0, 0}, 100, [&](const Record&) { ++read; });
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(result.skipped, 4u);
}

// With a wrong key the file looks just like a damaged one, so the reader can only name a likely
// cause. Of the four skipped records the first gets its own line and the second line counts the
// other 4 - 1 = 3.
TEST_F(JournalTamperingTest, WrongKeyOpensNothingAndSaysWhy) {
    LogCapture log;
    JournalReader reader(deviceFolder(deviceA), deviceA, keyOf("another passphrase"));
    std::size_t read = 0;
    const auto result = reader.read({}, 100, [&](const Record&) { ++read; });
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(result.skipped, 4u);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[Sync] Record 0 of " + segment.string() +
                                   " does not open and is skipped; a passphrase that differs "
                                   "from that device's is the likely cause",
                               "[Sync] 3 more records of " + deviceFolder(deviceA).string() +
                                   " do not open and are skipped"}));
}

TEST_F(JournalTamperingTest, RecordOfAKindFromANewerVersionIsPassedOverNotBlamedOnTheKey) {
    const std::string newer = std::string(1, '\x4d') + "fields of a later version";
    // Sealed with the right key for the next free place, sequence 4 after 0 to 3, so the record
    // does open and only its plain bytes are unknown to the reader.
    writeBytes(segment, frames.joined() + Sealing::sealRecord(testKey(), {deviceA, 1, 4}, newer));
    LogCapture log;
    JournalReader reader(deviceFolder(deviceA), deviceA, testKey());
    std::size_t read = 0;
    const auto result = reader.read({}, 100, [&](const Record&) { ++read; });
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(result.skipped, 0u);
    // The position moves past the unknown record, so it is not met again on the next read; skipped
    // counts only records that do not open.
    EXPECT_EQ(result.position.sequence, 5u);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[Sync] Record 4 of " + segment.string() +
                                                    " is of a kind or form this version does not "
                                                    "read and is passed over"});
}

TEST_F(JournalTamperingTest, TruncatedOrOverlongLastRecordStopsTheReaderThere) {
    const std::string whole = frames.joined();
    // One byte short, the last record claims more bytes than the file holds. The reader has to
    // stop before it and keep its position there, without a log line.
    writeBytes(segment, whole.substr(0, whole.size() - 1));
    LogCapture log;
    JournalReader reader(deviceFolder(deviceA), deviceA, testKey());
    std::size_t read = 0;
    auto result = reader.read({}, 100, [&](const Record&) { ++read; });
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(result.skipped, 0u) << "a truncated last record may still be arriving";
    EXPECT_EQ(result.stop, JournalReader::Stop::CaughtUp);
    EXPECT_TRUE(log.lines().empty());

    // A length no record has: damage, said once however often the segment is read.
    Frames overlong = frames;
    // Byte 3 of the length counts units of 2^24, so 0x7f there claims at least 127 * 16777216 =
    // 2130706432 bytes.
    overlong.records[3][3] = '\x7f';
    writeBytes(segment, overlong.joined());
    // Both rounds use the same reader and go on from the position after r2, so read stays at 3 and
    // the second round shows that the line is not logged again.
    for (int i = 0; i < 2; ++i)
        result = reader.read(result.position, 100, [&](const Record&) { ++read; });
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[Sync] The rest of " + segment.string() +
                                                    " is damaged and cannot be read"});
}

} // namespace
} // namespace snipwell::testing
