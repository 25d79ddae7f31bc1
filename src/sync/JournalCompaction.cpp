#include "Utils/Log.h"
#include "platform/PrivateFiles.h"
#include "sync/JournalFiles.h"
#include "sync/JournalWriter.h"
#include "sync/RecordCodec.h"
#include "sync/Sealing.h"

#include <sys/stat.h>

namespace snipwell {

namespace {

constexpr Log log("Sync");
// What a summary record takes besides its content and source: the hash, times, count, pin,
// the seal.
constexpr std::uint64_t summaryBytes = 112;

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

Record summaryOf(const EntryState& state, const DeviceId& device) {
    Record summary;
    summary.kind = RecordKind::Summary;
    summary.contentHash = state.contentHash;
    summary.sourceApp = state.sourceApp;
    summary.firstCopiedAt = state.firstCopiedAt;
    summary.lastCopiedAt = state.lastCopiedAt;
    if (const auto own = state.copyCounts.find(device); own != state.copyCounts.end())
        summary.copyCount = own->second;
    summary.pin = state.pin;
    summary.deletedAt = state.deletedAt;
    return summary;
}

Record clearRecord(SyncTime at, bool keepPinned) {
    Record clear;
    clear.kind = RecordKind::ClearAll;
    clear.at = at;
    clear.keepPinned = keepPinned;
    return clear;
}

} // namespace

std::uint64_t JournalWriter::snapshotEstimate() const {
    std::uint64_t bytes = JournalFiles::segmentHeader.size() + 4 * Sealing::recordOverhead;
    for (const auto& [hash, state] : states) {
        const auto content = contentBytes.find(hash);
        bytes += summaryBytes + state.sourceApp.size() +
                 (content == contentBytes.end() ? 0 : content->second);
    }
    return bytes;
}

bool JournalWriter::compactIfLarge(const ContentSource& contents) {
    if (totalBytes < limits.compactMinimumBytes ||
        totalBytes < limits.compactRatio * snapshotEstimate())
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
    const std::uint64_t number = std::max<std::uint64_t>(position.segment, 1);
    std::vector<Record> records;
    Record marker;
    marker.kind = RecordKind::Snapshot;
    marker.replacesBelow = number;
    records.push_back(marker);
    if (deviceName)
        records.push_back(*deviceName);
    if (marks.all)
        records.push_back(clearRecord(*marks.all, false));
    if (marks.unpinned)
        records.push_back(clearRecord(*marks.unpinned, true));
    std::set<std::string> keptBlobs;
    for (const auto& [hash, state] : states) {
        Record summary = summaryOf(state, device);
        if (auto content = contents ? contents(hash) : std::nullopt) {
            const std::string blob = Sealing::blobName(key, hash);
            const bool isImage = content->type == ContentType::Image;
            if (!isImage || exists(JournalFiles::blobFolder(folder) + "/" + blob))
                summary.content = std::move(content);
            if (isImage && summary.content)
                keptBlobs.insert(blob);
        }
        records.push_back(std::move(summary));
    }
    Record end;
    end.kind = RecordKind::SegmentEnd;
    records.push_back(end);

    std::string bytes(JournalFiles::segmentHeader);
    std::map<std::string, std::uint64_t> sizes;
    for (std::uint64_t sequence = 0; sequence < records.size(); ++sequence) {
        const auto plain = RecordCodec::encode(records[sequence]);
        if (!plain)
            continue;
        bytes.append(Sealing::sealRecord(key, {device, number, sequence}, *plain));
        if (records[sequence].content)
            sizes[records[sequence].contentHash] = records[sequence].content->data.size();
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
    contentBytes = std::move(sizes);
    removeReplaced(number, keptBlobs);
    return true;
}

void JournalWriter::removeReplaced(std::uint64_t snapshot, const std::set<std::string>& keptBlobs) {
    for (const FolderEntry& entry : listFolder(folder)) {
        const auto name = JournalFiles::inDeviceFolder(entry.name, entry.isFolder);
        const bool replaced = (name.kind == JournalFiles::Kind::Segment ||
                               name.kind == JournalFiles::Kind::Snapshot) &&
                              name.number < snapshot;
        if (replaced)
            removeFromFolder(folder, entry.name);
    }
    const std::string blobs = JournalFiles::blobFolder(folder);
    for (const FolderEntry& entry : listFolder(blobs)) {
        if (JournalFiles::inBlobFolder(entry.name).kind == JournalFiles::Kind::Blob &&
            !keptBlobs.count(entry.name))
            removeFromFolder(blobs, entry.name);
    }
}

} // namespace snipwell
