// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utils/Log.h"
#include "platform/system/PrivateFiles.h"
#include "sync/JournalFiles.h"
#include "sync/JournalWriter.h"
#include "sync/RecordCodec.h"
#include "sync/Sealing.h"

#include <sys/stat.h>

namespace snipwell {

namespace {

// Replaces the device's own journal with a single snapshot of its present state. compactIfLarge
// decides by size, and compact closes the open segment, writes the snapshot and then moves the
// writer's position, byte total and state over to it. removeReplaced runs last, so a failed write
// returns with the older files still in place.
constexpr Log log("Sync");

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

} // namespace

bool JournalWriter::compactIfLarge(const ContentSource& contents) {
    // Both limits must be reached: with a minimum of 1000 bytes, a ratio of 4 and an estimate of
    // 500, compaction starts at 2000 bytes.
    if (totalBytes < limits.compactMinimumBytes ||
        totalBytes < limits.compactRatio * own.snapshotEstimate())
        return false;
    return compact(contents);
}

bool JournalWriter::compact(const ContentSource& contents) {
    // The current segment is closed first, so that a reader in it goes on to the snapshot.
    if (position.offset != 0) {
        Record end;
        end.kind = RecordKind::SegmentEnd;
        if (!writeFrame(end))
            return false;
        position = {position.segment + 1, 0, 0};
    }
    // A segment with nothing written needs no end record and gives its number to the snapshot.
    // Numbers start at 1, so a writer still at segment 0 makes snapshot 1.
    const std::uint64_t number = std::max<std::uint64_t>(position.segment, 1);
    std::vector<Record> records;
    Record marker;
    marker.kind = RecordKind::Snapshot;
    // JournalReader follows a snapshot only if this value equals the number in its file name, so
    // both are taken from number.
    marker.replacesBelow = number;
    records.push_back(marker);
    std::set<std::string> keptBlobs;
    for (Record& record : own.snapshotRecords()) {
        if (record.kind == RecordKind::Summary && contents) {
            if (auto content = contents(record.contentHash)) {
                const std::string blob = Sealing::blobName(key, record.contentHash);
                const bool isImage = content->type == ContentType::Image;
                // An image whose blob file is gone is written without content; with it, a reader
                // that awaits blobs would stop at this record.
                if (!isImage || exists(JournalFiles::blobFolder(folder) + "/" + blob))
                    record.content = std::move(content);
                if (isImage && record.content)
                    keptBlobs.insert(blob);
            }
        }
        records.push_back(std::move(record));
    }
    // Sends a reader on to segment number + 1, where the writer continues.
    Record end;
    end.kind = RecordKind::SegmentEnd;
    records.push_back(end);

    std::string bytes(JournalFiles::segmentHeader);
    OwnJournalState compacted;
    std::uint64_t sequence = 0;
    for (const Record& record : records) {
        const auto plain = RecordCodec::encode(record);
        if (!plain)
            continue;
        // The sequence grows only for records that are sealed. A reader counts the frames it
        // meets, so a gap here would put every later record at the wrong place.
        bytes.append(Sealing::sealRecord(key, {device, number, sequence++}, *plain));
        compacted.take(record);
    }
    const std::string path = folder + "/" + JournalFiles::snapshotName(number);
    if (auto problem = writePrivateFile(path, bytes)) {
        log.error("Cannot write the snapshot " + path + ": " + problem->text);
        return false;
    }
    log.info("Compacted the journal of " + std::to_string(totalBytes) +
             " bytes into a snapshot of " + std::to_string(bytes.size()) + " bytes");
    position = {number + 1, 0, 0};
    totalBytes = bytes.size();
    own = std::move(compacted);
    removeReplaced(number, &keptBlobs);
    return true;
}

// Removes segments and snapshots numbered strictly below the snapshot, which therefore keeps its
// own file. A null keptBlobs leaves the blob folder alone, whereas an empty set removes every file
// with a blob's name.
void JournalWriter::removeReplaced(std::uint64_t snapshot, const std::set<std::string>* keptBlobs) {
    for (const FolderEntry& entry : listFolder(folder)) {
        const auto name = JournalFiles::inDeviceFolder(entry.name, entry.isFolder);
        const bool replaced = (name.kind == JournalFiles::Kind::Segment ||
                               name.kind == JournalFiles::Kind::Snapshot) &&
                              name.number < snapshot;
        if (replaced)
            removeFromFolder(folder, entry.name);
    }
    if (!keptBlobs)
        return;
    const std::string blobs = JournalFiles::blobFolder(folder);
    for (const FolderEntry& entry : listFolder(blobs)) {
        if (JournalFiles::inBlobFolder(entry.name).kind == JournalFiles::Kind::Blob &&
            !keptBlobs->count(entry.name))
            removeFromFolder(blobs, entry.name);
    }
}

} // namespace snipwell
