// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/JournalReader.h"

#include "Utils/Log.h"
#include "platform/system/PrivateFiles.h"
#include "sync/RecordCodec.h"
#include "sync/Sealing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace snipwell {

namespace {

// Reads one device's journal from a given position and hands its records to a handler in order.
// read wraps readRecords, which lists the folder, lets followSnapshot choose the starting point
// and calls readOne until the limit is reached or something has not arrived. readOne advances the
// position only past what it has dealt with, so the returned position is where the next read
// resumes. Files may still be growing while they are read, so missing bytes mean waiting and not
// damage.
constexpr Log log("Sync");

// One segment or blob file opened for reading; bytes past its current end read as missing.
class SegmentFile final {
public:
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The size
    // is taken once, so bytes appended later are not seen through this object.
    explicit SegmentFile(const std::string& path)
        : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)) {
        struct stat status {};
        if (fd >= 0 && ::fstat(fd, &status) == 0)
            size = static_cast<std::uint64_t>(status.st_size);
    }
    ~SegmentFile() {
        if (fd >= 0)
            ::close(fd);
    }
    SegmentFile(const SegmentFile&) = delete;
    SegmentFile& operator=(const SegmentFile&) = delete;

    bool isOpen() const { return fd >= 0; }
    std::uint64_t fileSize() const { return size; }
    // Nothing when fewer than `length` bytes stand at `offset`.
    std::optional<std::string> bytes(std::uint64_t offset, std::uint64_t length) const {
        if (offset + length > size)
            return std::nullopt;
        std::string out(length, '\0');
        std::size_t done = 0;
        // pread may return less than was asked for, so the loop goes on from done. A result of 0
        // means that the file has become shorter since its size was taken.
        while (done < length) {
            const ssize_t got =
                ::pread(fd, out.data() + done, length - done, static_cast<off_t>(offset + done));
            if (got <= 0)
                return std::nullopt;
            done += static_cast<std::size_t>(got);
        }
        return out;
    }

private:
    int fd;
    std::uint64_t size = 0;
};

std::uint32_t lengthOf(const std::string& bytes) {
    std::uint32_t length = 0;
    // The lowest byte comes first: 2c 01 followed by zeros gives 44 + (1 << 8) = 300. The cast to
    // unsigned char keeps bytes above 7f from being extended with their sign.
    for (std::size_t i = 0; i < Sealing::lengthBytes; ++i)
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return length;
}

bool carriesImage(const Record& record) {
    return record.content && record.content->type == ContentType::Image;
}

std::optional<std::string> fileBytes(const std::string& path) {
    if (isSymbolicLink(path))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

JournalReader::JournalReader(std::string deviceFolder, const DeviceId& device, const SyncKey& key,
                             Blobs blobs)
    : folder(std::move(deviceFolder)), device(device), key(key), blobs(blobs) {}

JournalReader::Listing JournalReader::list() {
    Listing listing;
    for (const FolderEntry& entry : listFolder(folder)) {
        const JournalFiles::Name name = JournalFiles::inDeviceFolder(entry.name, entry.isFolder);
        if (ignored.passOver(folder + "/" + entry.name, name.kind))
            continue;
        // try_emplace keeps an entry that is already there, while the snapshot branch overwrites
        // it. A number that has both files thus resolves to the snapshot, whichever is listed
        // first.
        if (name.kind == JournalFiles::Kind::Segment)
            listing.files.try_emplace(name.number, false);
        if (name.kind == JournalFiles::Kind::Snapshot) {
            listing.files[name.number] = true;
            listing.newestSnapshot = std::max(listing.newestSnapshot.value_or(0), name.number);
        }
    }
    return listing;
}

std::string JournalReader::pathOf(std::uint64_t number, bool snapshot) const {
    return folder + "/" +
           (snapshot ? JournalFiles::snapshotName(number) : JournalFiles::segmentName(number));
}

// Tries the snapshot's first record through readOne, with a listing of this one file and a
// position of its own, so the caller's position is untouched. A file that has not fully arrived
// gives Wait and is refused without the message below; the next read tries it again.
bool JournalReader::snapshotOpens(std::uint64_t number) {
    ReadPosition start{number, 0, 0};
    Record first;
    Listing only;
    only.files[number] = true;
    // Silences readOne's messages about single records during the trial; it must be cleared again
    // before real reading starts.
    probing = true;
    const Step step = readOne(start, only, first);
    probing = false;
    if (step == Step::Wait)
        return false;
    if (step == Step::Record && first.kind == RecordKind::Snapshot && first.replacesBelow == number)
        return true;
    reportOnce("Ignoring " + pathOf(number, true) +
               ": it does not begin as this device's snapshot");
    return false;
}

// Moves only forward: with a newest snapshot 7 that opens, a reader in segment 3 goes to the start
// of 7, while one in 7 or 8 stays where it is. Segment 0 stands for a reader that has not begun,
// and numbering starts at 1.
ReadPosition JournalReader::followSnapshot(ReadPosition position, const Listing& listing) {
    // A snapshot whose first record does not say that it replaces what lies below it (a
    // renamed segment, one not fully arrived) is not followed.
    if (listing.newestSnapshot && position.segment < *listing.newestSnapshot &&
        snapshotOpens(*listing.newestSnapshot))
        return {*listing.newestSnapshot, 0, 0};
    if (position.segment == 0)
        return {1, 0, 0};
    return position;
}

void JournalReader::reportOnce(const std::string& text) {
    if (reported.insert(text).second)
        log.info(text);
}

JournalReader::Step JournalReader::readOne(ReadPosition& position, const Listing& listing,
                                           Record& record) {
    const auto file = listing.files.find(position.segment);
    if (file == listing.files.end())
        return Step::Wait;
    const std::string path = pathOf(position.segment, file->second);
    const SegmentFile segment(path);
    if (!segment.isOpen())
        return Step::Wait;
    // A segment that cannot be read further is left only when the next number is listed. Otherwise
    // the reader stays and looks again on a later read.
    const bool hasNext = listing.files.count(position.segment + 1) > 0;
    if (position.offset == 0) {
        const auto header = segment.bytes(0, JournalFiles::segmentHeader.size());
        if (!header)
            return Step::Wait;
        if (*header != JournalFiles::segmentHeader) {
            reportOnce("Ignoring " + path + ": not a segment of this format");
            return hasNext ? Step::NextSegment : Step::Wait;
        }
        position.offset = header->size();
    }
    const auto length = segment.bytes(position.offset, Sealing::lengthBytes);
    if (!length)
        return Step::Wait;
    const std::uint32_t ciphertext = lengthOf(*length);
    // The length is checked before it is used to find the frame. The next frame's place follows
    // from it, so after a bad length nothing more in this segment can be located.
    if (ciphertext > Sealing::largestCiphertext || ciphertext < Sealing::tagBytes) {
        reportOnce("The rest of " + path + " is damaged and cannot be read");
        return hasNext ? Step::NextSegment : Step::Wait;
    }
    // Starts at the length field again, because openRecord takes the length, nonce and ciphertext
    // as one frame.
    const auto frame =
        segment.bytes(position.offset, Sealing::lengthBytes + Sealing::nonceBytes + ciphertext);
    if (!frame)
        return Step::Wait;
    const Sealing::RecordPlace place{device, position.segment, position.sequence};
    const auto plain = Sealing::openRecord(key, place, *frame);
    const auto decoded = plain ? RecordCodec::decode(*plain) : std::nullopt;
    if (!decoded && plain) {
        if (!probing)
            log.info("Record " + std::to_string(position.sequence) + " of " + path +
                     " is of a kind or form this version does not read and is passed over");
        // The sequence moves on for a record that is not understood too, since the writer numbered
        // it. Without this, the records after it would be opened with the wrong place.
        position.offset += frame->size();
        ++position.sequence;
        return Step::PassedOver;
    }
    if (!decoded) {
        // The first in a read is told; the others are counted in one line after it.
        if (!probing && !skipTold)
            log.info("Record " + std::to_string(position.sequence) + " of " + path +
                     " does not open and is skipped; a passphrase that differs from that "
                     "device's is the likely cause");
        // A trial read must not use up the one full message, so the flag is set only outside
        // probing.
        skipTold = skipTold || !probing;
        position.offset += frame->size();
        ++position.sequence;
        return Step::Skipped;
    }
    // This comes before the position moves, so a missing or partial blob leaves the reader at this
    // record and the next read tries it again.
    if (blobs == Blobs::Awaited && carriesImage(*decoded)) {
        // Only the header is read here; the bytes are read once the history asks for them.
        const SegmentFile blob(JournalFiles::blobFolder(folder) + "/" +
                               Sealing::blobName(key, decoded->contentHash));
        // bytes() returns nothing for a range past the end, so the length is cut to the file size
        // and blobState judges whatever part of the header is there.
        const auto header =
            blob.bytes(0, std::min<std::uint64_t>(Sealing::blobHeaderBytes(), blob.fileSize()));
        if (!blob.isOpen() || !header ||
            Sealing::blobState(*header, blob.fileSize()) == Sealing::BlobState::Incomplete)
            return Step::BlobPending;
    }
    record = *decoded;
    position.offset += frame->size();
    ++position.sequence;
    return Step::Record;
}

JournalReader::Result JournalReader::read(ReadPosition from, std::size_t maxRecords,
                                          const RecordHandler& handler) {
    // Cleared for each read, so each one tells its first skipped record in full. That one is left
    // out of the closing count: 5 skipped records give one full message and "4 more".
    skipTold = false;
    const Result result = readRecords(from, maxRecords, handler);
    if (result.skipped > 1)
        log.info(std::to_string(result.skipped - 1) + " more records of " + folder +
                 " do not open and are skipped");
    return result;
}

JournalReader::Result JournalReader::readRecords(ReadPosition from, std::size_t maxRecords,
                                                 const RecordHandler& handler) {
    // The folder is listed once per read; a segment that arrives meanwhile is found by the next
    // one.
    const Listing listing = list();
    Result result;
    result.position = followSnapshot(from, listing);
    // Only records handed over count towards the limit. Skipped and passed-over ones do not, so a
    // read may go through more frames than maxRecords.
    while (result.records < maxRecords) {
        Record record;
        switch (readOne(result.position, listing, record)) {
        case Step::Record:
            ++result.records;
            // The handler also receives the journal's own marks, such as Snapshot and SegmentEnd.
            // With an empty handler the records are still counted and the position still moves.
            if (handler)
                handler(record);
            // Offset and sequence both start again at 0 in the next segment, just as the writer
            // restarts them.
            if (record.kind == RecordKind::SegmentEnd)
                result.position = {result.position.segment + 1, 0, 0};
            break;
        case Step::Skipped:
            ++result.skipped;
            break;
        case Step::PassedOver:
            break;
        case Step::NextSegment:
            result.position = {result.position.segment + 1, 0, 0};
            break;
        case Step::Wait:
            result.stop = Stop::CaughtUp;
            return result;
        case Step::BlobPending:
            result.stop = Stop::BlobPending;
            return result;
        }
    }
    result.stop = Stop::Limit;
    return result;
}

// Looks the file up under the same key-derived name that compaction uses. The result is empty when
// the file is missing, is a symbolic link or does not open with this key, device and name.
std::optional<std::string> JournalReader::blob(const std::string& contentHash) const {
    const std::string name = Sealing::blobName(key, contentHash);
    const auto bytes = fileBytes(JournalFiles::blobFolder(folder) + "/" + name);
    return bytes ? Sealing::openBlob(key, device, name, *bytes) : std::nullopt;
}

} // namespace snipwell
