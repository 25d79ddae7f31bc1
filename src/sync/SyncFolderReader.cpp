// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/SyncFolderReader.h"

#include "platform/system/PrivateFiles.h"
#include "sync/HistoryMerge.h"

namespace snipwell {

namespace {

// The time a record tells of, when it tells of one.
std::optional<SyncTime> timeOf(const Record& record) {
    // Snapshot and SegmentEnd give no time, so noteRecord leaves the device's last record time as
    // it was for them.
    switch (record.kind) {
    case RecordKind::Snapshot:
    case RecordKind::SegmentEnd:
        return std::nullopt;
    case RecordKind::Summary: {
        // A summary covers several events, and the latest one counts: a copy at 100, a deletion at
        // 300 and a pin at 200 give 300. When there is no copy time, value_or lets the first other
        // time found stand.
        std::optional<SyncTime> latest = record.lastCopiedAt;
        for (const auto& at : {record.deletedAt, record.pin ? std::optional(record.pin->at)
                                                            : std::optional<SyncTime>()})
            if (at)
                latest = std::max(latest.value_or(*at), *at);
        return latest;
    }
    default:
        return record.at;
    }
}

void noteRecord(DeviceSeen& seen, const Record& record) {
    // A name with an older time than the one held is ignored, whatever order the records are read
    // in. At equal times the one read later wins.
    if (record.kind == RecordKind::DeviceName && record.at >= seen.namedAt) {
        seen.name = record.deviceName;
        seen.namedAt = record.at;
    }
    if (const auto at = timeOf(record))
        seen.lastRecordAt = std::max(seen.lastRecordAt.value_or(*at), *at);
}

} // namespace

SyncFolderReader::SyncFolderReader(std::string syncFolder, const DeviceId& ownDevice,
                                   const SyncKey& key, SyncedHistory& history)
    : syncFolder(std::move(syncFolder)), ownDevice(ownDevice), key(key), history(history) {}

std::size_t SyncFolderReader::catchUp(std::size_t batchSize) {
    std::size_t applied = 0;
    for (const FolderEntry& entry : listFolder(syncFolder)) {
        const auto name = JournalFiles::inSyncFolder(entry.name, entry.isFolder);
        if (ignored.passOver(syncFolder + "/" + entry.name, name.kind) ||
            name.kind != JournalFiles::Kind::Device)
            continue;
        const auto device = DeviceId::fromHex(entry.name);
        // This device's own folder is left out: SyncJournal joins those records itself as it
        // writes them.
        if (device && *device != ownDevice)
            applied += catchUpDevice(*device, batchSize);
    }
    return applied;
}

std::size_t SyncFolderReader::catchUpDevice(const DeviceId& device, std::size_t batchSize) {
    // A reader is made once per device and kept for later calls. Where to read from does not
    // depend on it, as each round asks the history for the position.
    auto reader = readers.find(device);
    if (reader == readers.end())
        reader =
            readers.try_emplace(device, JournalFiles::deviceFolder(syncFolder, device), device, key)
                .first;
    DeviceStatus& status = statuses[device];
    status.device = device;
    // A blob is looked up with the reader of the device that holds it, which need not be the one
    // being read. A holder whose folder this run has not reached yet may have no reader, and then
    // there is no blob to give.
    const HistoryMerge::BlobLoader blobs = [this](const DeviceId& holder, const std::string& hash) {
        const auto found = readers.find(holder);
        return found == readers.end() ? std::nullopt : found->second.blob(hash);
    };
    std::size_t applied = 0;
    for (;;) {
        // From the second round on this is the position the round before committed, so each batch
        // goes on where the last one ended.
        const ReadPosition from = history.readPosition(device);
        if (!history.beginBatch())
            return applied;
        DeviceSeen seen = history.deviceSeen(device).value_or(DeviceSeen{});
        const auto result = reader->second.read(from, batchSize, [&](const Record& record) {
            HistoryMerge::apply(history, device, record, blobs);
            noteRecord(seen, record);
        });
        // Written before commitBatch so that the name and record time join the same transaction as
        // the merged records.
        history.putDeviceSeen(device, seen);
        if (!history.commitBatch(device, result.position))
            return applied;
        // The status and the count change only after the commit. A batch that was rolled back is
        // read again by a later call and would otherwise be counted twice.
        status.seen = seen;
        applied += result.records;
        status.skippedRecords += result.skipped;
        status.waitingForBlob = result.stop == JournalReader::Stop::BlobPending;
        // Only a stop at the batch limit goes on to another round. Any other stop ends this call
        // for the device, and the next call resumes from the committed position.
        if (result.stop != JournalReader::Stop::Limit)
            return applied;
    }
}

std::vector<SyncFolderReader::DeviceStatus> SyncFolderReader::devices() const {
    std::vector<DeviceStatus> list;
    for (const auto& [device, status] : statuses)
        list.push_back(status);
    return list;
}

} // namespace snipwell
