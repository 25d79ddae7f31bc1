// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/JournalWriter.h"

#include "Utils/Log.h"
#include "platform/system/PrivateFiles.h"
#include "sync/JournalFiles.h"
#include "sync/JournalReader.h"
#include "sync/RecordCodec.h"
#include "sync/Sealing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace snipwell {

namespace {

// Puts one device's changes as sealed records at the end of its journal. Opening reads the
// existing journal through JournalReader, which tells where the next record goes and rebuilds the
// state in `own`. The append functions differ in the fields they fill and share one path: append
// picks the segment, and writeFrame encodes, seals and writes at the current position. A record
// reaches `own` only after its bytes were written, so the copy counts drawn from there never
// include a failed write.
constexpr Log log("Sync");

// A missing file counts as 0, so callers can add or compare the size without a check. With lstat a
// symbolic link counts by its own size, not its target's.
std::uint64_t fileSize(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// Appends the bytes in one write to a 0600 file made when missing; an error text on failure.
std::optional<std::string> appendToFile(const std::string& path, const std::string& bytes) {
    // O_APPEND puts the bytes at the file's real end, wherever the writer believes it to be, so
    // the caller's offset has to match the file's size. O_NOFOLLOW makes the open fail when the
    // path itself is a symbolic link.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::string(std::strerror(errno));
    std::size_t done = 0;
    // The system may take fewer bytes than asked: when 60 of 100 go in, the next round sends the
    // other 40. A call interrupted before it took anything is repeated.
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            // The text is taken before close, which may change errno.
            const std::string text = std::strerror(errno);
            ::close(fd);
            return text;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // Some file systems report a failed write only at close, so an error here counts as a failed
    // append.
    if (::close(fd) != 0)
        return std::string(std::strerror(errno));
    return std::nullopt;
}

} // namespace

JournalWriter::JournalWriter(std::string syncFolder, const DeviceId& device, const SyncKey& key,
                             Limits limits)
    : folder(JournalFiles::deviceFolder(syncFolder, device)), device(device), key(key),
      limits(limits) {}

std::optional<JournalWriter> JournalWriter::open(const std::string& syncFolder,
                                                 const DeviceId& device, const SyncKey& key,
                                                 Limits limits) {
    // A sync folder that is not there (a share not mounted) is not made: the device's folder
    // would end up beside nothing that syncs.
    struct stat status {};
    // stat follows links, so the sync folder itself may be a link to a folder.
    if (::stat(syncFolder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        log.error("The sync folder " + syncFolder + " is not there");
        return std::nullopt;
    }
    JournalWriter writer(syncFolder, device, key, limits);
    for (const std::string& path : {writer.folder, JournalFiles::blobFolder(writer.folder)}) {
        if (auto problem = makePrivateFolder(path, FolderLinks::Refused)) {
            log.error("Cannot make the sync folder " + path + ": " + problem->text);
            return std::nullopt;
        }
    }
    if (!writer.readOwnJournal())
        return std::nullopt;
    return writer;
}

// Rebuilds the state from the device's own files. The order matters: replaced files go first so
// that their bytes are not counted, and the tail is cut last because that needs the position and
// takes its bytes off the total.
bool JournalWriter::readOwnJournal() {
    JournalReader reader(folder, device, key, JournalReader::Blobs::NotAwaited);
    std::optional<std::uint64_t> snapshot;
    // With an empty start position and no limit on records, one call runs through to the end of
    // what can be read.
    const auto result = reader.read({}, std::numeric_limits<std::size_t>::max(),
                                    [this, &snapshot](const Record& record) {
                                        // Remembered here and acted on after the read, so no file
                                        // is removed while the reader is at work. With several
                                        // snapshots the last one read counts.
                                        if (record.kind == RecordKind::Snapshot)
                                            snapshot = record.replacesBelow;
                                        take(record);
                                    });
    position = result.position;
    // What a compaction that stopped before its removals left below its snapshot.
    if (snapshot)
        removeReplaced(*snapshot, nullptr);
    totalBytes = 0;
    for (const FolderEntry& entry : listFolder(folder)) {
        const auto kind = JournalFiles::inDeviceFolder(entry.name, entry.isFolder).kind;
        if (kind == JournalFiles::Kind::Segment || kind == JournalFiles::Kind::Snapshot)
            totalBytes += fileSize(folder + "/" + entry.name);
    }
    cutOffTail();
    return true;
}

// Shortens the current segment to the end of the last whole record. With the position at offset
// 460 in a file of 500 bytes, 40 bytes go.
void JournalWriter::cutOffTail() {
    const std::string path = folder + "/" + JournalFiles::segmentName(position.segment);
    const std::uint64_t size = fileSize(path);
    // A missing segment has size 0 and ends here too, so truncate is not tried on it.
    if (position.offset == 0 || size <= position.offset)
        return;
    // Only this device writes here: bytes after the last whole record are a write that
    // stopped half way, and the next record would be read as their continuation.
    if (::truncate(path.c_str(), static_cast<off_t>(position.offset)) == 0) {
        log.info("Cut off " + std::to_string(size - position.offset) +
                 " bytes of an unfinished record at the end of " + path);
        totalBytes -= size - position.offset;
    } else {
        log.error("Cannot cut off the unfinished record at the end of " + path + ": " +
                  std::strerror(errno));
    }
}

void JournalWriter::take(const Record& record) {
    own.take(record);
}

// Writes one record at the current position and moves the position on only when that worked. After
// a failure the same segment and sequence number serve the next attempt.
bool JournalWriter::writeFrame(const Record& record) {
    const auto plain = RecordCodec::encode(record);
    if (!plain) {
        log.error("A record with the malformed content hash '" + record.contentHash +
                  "' was not written");
        return false;
    }
    // The seal is bound to the device, segment and sequence number, so a record's bytes do not
    // open at another place. The place must therefore be the one the record is really written to.
    const Sealing::RecordPlace place{device, position.segment, position.sequence};
    std::string bytes;
    // The header goes out together with the segment's first record, so the offset after it covers
    // both.
    if (position.offset == 0)
        bytes.append(JournalFiles::segmentHeader);
    bytes.append(Sealing::sealRecord(key, place, *plain));
    const std::string path = folder + "/" + JournalFiles::segmentName(position.segment);
    if (auto failure = appendToFile(path, bytes)) {
        log.error("Cannot append to " + path + ": " + *failure);
        // Whatever part of it went in is cut off before the next record.
        cutOffTail();
        return false;
    }
    position.offset += bytes.size();
    ++position.sequence;
    totalBytes += bytes.size();
    return true;
}

// Writes the record, takes it into the own state and closes the segment when it is full.
std::optional<Record> JournalWriter::append(Record record) {
    // Segment 0 stands for a journal with nothing in it; segments are numbered from 1.
    if (position.segment == 0)
        position = {1, 0, 0};
    if (!writeFrame(record))
        return std::nullopt;
    take(record);
    // The size is checked after the write, so a segment may pass the limit by its last record:
    // with 1048576 as the limit, a record ending at 1048600 stays whole and the SegmentEnd follows
    // it.
    if (position.offset >= limits.segmentBytes) {
        Record end;
        end.kind = RecordKind::SegmentEnd;
        // When the SegmentEnd cannot be written, the position stays in this segment, and the next
        // append finds it over the limit and tries again. The caller's record was written either
        // way and is still returned.
        if (writeFrame(end))
            position = {position.segment + 1, 0, 0};
    }
    return record;
}

std::optional<Record> JournalWriter::appendCopy(RecordKind kind, const std::string& contentHash,
                                                const EntryContent& content,
                                                const std::string& sourceApp, SyncTime at) {
    Record record;
    // Whatever kind other than NewEntry is passed in, the record becomes a Recopy.
    record.kind = kind == RecordKind::NewEntry ? RecordKind::NewEntry : RecordKind::Recopy;
    record.contentHash = contentHash;
    record.content = content;
    record.sourceApp = sourceApp;
    record.at = at;
    // The running total, not an increment: 1 for an unknown hash, 4 after a count of 3. A delete
    // or clear does not reset it, and a failed append leaves it as it was.
    record.copyCount = own.copyCount(contentHash) + 1;
    return append(std::move(record));
}

std::optional<Record> JournalWriter::appendPin(const std::string& contentHash,
                                               const EntryContent& content, SyncTime at) {
    Record record;
    record.kind = RecordKind::Pin;
    record.contentHash = contentHash;
    record.content = content;
    record.at = at;
    return append(std::move(record));
}

std::optional<Record> JournalWriter::appendUnpin(const std::string& contentHash,
                                                 const EntryContent& content, SyncTime at) {
    Record record;
    record.kind = RecordKind::Unpin;
    record.contentHash = contentHash;
    record.content = content;
    record.at = at;
    return append(std::move(record));
}

// Carries no content; the hash alone names the entry.
std::optional<Record> JournalWriter::appendDelete(const std::string& contentHash, SyncTime at) {
    Record record;
    record.kind = RecordKind::Delete;
    record.contentHash = contentHash;
    record.at = at;
    return append(std::move(record));
}

std::optional<Record> JournalWriter::appendClearAll(SyncTime at, bool keepPinned) {
    Record record;
    record.kind = RecordKind::ClearAll;
    record.at = at;
    record.keepPinned = keepPinned;
    return append(std::move(record));
}

std::optional<Record> JournalWriter::appendDeviceName(const std::string& name, SyncTime at) {
    Record record;
    record.kind = RecordKind::DeviceName;
    record.deviceName = name;
    record.at = at;
    return append(std::move(record));
}

// Both copy times are always set, because the own state takes a summary's count only when the last
// copy time is there. An entry held with count 5 gets 6 at its next copy.
std::optional<Record> JournalWriter::appendHeldEntry(const HeldEntry& entry) {
    Record record;
    record.kind = RecordKind::Summary;
    record.contentHash = entry.contentHash;
    record.content = entry.content;
    record.sourceApp = entry.sourceApp;
    record.firstCopiedAt = entry.firstCopiedAt;
    record.lastCopiedAt = entry.lastCopiedAt;
    record.copyCount = entry.copyCount;
    record.pin = entry.pin;
    return append(std::move(record));
}

// The file name comes from the key and the content hash, so the same image under the same key
// leads to the same file.
bool JournalWriter::putBlob(const std::string& contentHash, std::string_view png) {
    const std::string name = Sealing::blobName(key, contentHash);
    const std::string path = JournalFiles::blobFolder(folder) + "/" + name;
    struct stat status {};
    // Only the name is looked up; the bytes of a blob already there are not read.
    if (::lstat(path.c_str(), &status) == 0)
        return true;
    if (auto problem = writePrivateFile(path, Sealing::sealBlob(key, device, name, png))) {
        log.error("Cannot write the blob " + path + ": " + problem->text);
        return false;
    }
    return true;
}

} // namespace snipwell
