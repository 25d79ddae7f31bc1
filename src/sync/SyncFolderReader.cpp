#include "sync/SyncFolderReader.h"

#include "platform/PrivateFiles.h"
#include "sync/HistoryMerge.h"

namespace snipwell {

namespace {

bool hasTime(RecordKind kind) {
    return kind != RecordKind::Snapshot && kind != RecordKind::SegmentEnd &&
           kind != RecordKind::Summary;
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
        if (device && *device != ownDevice)
            applied += catchUpDevice(*device, batchSize);
    }
    return applied;
}

std::size_t SyncFolderReader::catchUpDevice(const DeviceId& device, std::size_t batchSize) {
    auto reader = readers.find(device);
    if (reader == readers.end())
        reader =
            readers.try_emplace(device, JournalFiles::deviceFolder(syncFolder, device), device, key)
                .first;
    DeviceStatus& status = statuses[device];
    status.device = device;
    const HistoryMerge::BlobLoader blobs = [this](const DeviceId& holder, const std::string& hash) {
        const auto found = readers.find(holder);
        return found == readers.end() ? std::nullopt : found->second.blob(hash);
    };
    std::size_t applied = 0;
    for (;;) {
        const ReadPosition from = history.readPosition(device);
        if (!history.beginBatch())
            return applied;
        const auto result = reader->second.read(from, batchSize, [&](const Record& record) {
            HistoryMerge::apply(history, device, record, blobs);
            if (hasTime(record.kind))
                status.lastRecordAt = std::max(status.lastRecordAt.value_or(record.at), record.at);
        });
        if (!history.commitBatch(device, result.position))
            return applied;
        applied += result.records;
        status.skippedRecords += result.skipped;
        status.waitingForBlob = result.stop == JournalReader::Stop::BlobPending;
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
