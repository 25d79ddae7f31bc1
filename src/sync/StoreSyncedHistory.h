// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/DeviceId.h"
#include "sync/JournalWriter.h"
#include "sync/SyncRecord.h"
#include "sync/SyncedHistory.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace snipwell {

// The picture files of an image entry another device brought, written into the history's
// image folders, and its preview.
struct StoredPicture {
    std::string imagePath;
    std::string thumbnailPath;
    std::string preview;
};
// Writes them from the PNG bytes; nothing when they cannot be (logged by the writer).
using PictureWriter =
    std::function<std::optional<StoredPicture>(const std::string& hash, const std::string& png)>;

// The history database as the sync merge changes it, on a connection of its own: the entries'
// sync states, the clear marks, and each device's name, last record time and read position in
// tables of their own (sync_entries, sync_clear_marks, sync_devices, made when missing), and
// the shown entries in the history's own rows, where the same content hash is the same entry.
// A row the history held before any record named it counts as this device's own copies. One
// per thread: the reader thread's and the capture worker's.
class StoreSyncedHistory final : public SyncedHistory {
public:
    // Opens `databaseFile`, which the store has made; a failure is logged, and every call then
    // changes nothing.
    StoreSyncedHistory(const std::string& databaseFile, const DeviceId& ownDevice,
                       PictureWriter pictures);
    ~StoreSyncedHistory() override;
    StoreSyncedHistory(const StoreSyncedHistory&) = delete;
    StoreSyncedHistory& operator=(const StoreSyncedHistory&) = delete;

    bool isOpen() const { return db != nullptr; }

    // Joins one of this device's own records, as JournalWriter returned it, in a transaction
    // of its own. False when it could not be written.
    bool applyOwn(const Record& record);
    // Every other device whose records were read, in the order of their ids.
    std::vector<std::pair<DeviceId, DeviceSeen>> devicesSeen();
    // The entries of the history that no record named yet (held before the sync began), with
    // an image's picture path as its content's data.
    std::vector<JournalWriter::HeldEntry> entriesWithoutState();

    // True once when a shown entry changed since the last call.
    bool takeShownChanged() { return std::exchange(shownChanged, false); }

    std::optional<EntryState> entryState(const std::string& contentHash) override;
    void putEntryState(const EntryState& state, const ImageBytes& image) override;
    std::vector<EntryState> shownEntriesCopiedUpTo(SyncTime at) override;
    ClearMarks clearMarks() override;
    void putClearMarks(const ClearMarks& marks) override;
    std::optional<DeviceSeen> deviceSeen(const DeviceId& device) override;
    void putDeviceSeen(const DeviceId& device, const DeviceSeen& seen) override;
    ReadPosition readPosition(const DeviceId& device) override;
    bool beginBatch() override;
    bool commitBatch(const DeviceId& device, const ReadPosition& position) override;

private:
    struct Row {
        std::int64_t id = 0;
        EntryContent content;
        std::string sourceApp;
        std::int64_t copyCount = 0;
        std::int64_t firstCopiedAt = 0;
        std::int64_t lastCopiedAt = 0;
        bool pinned = false;
        std::string thumbnailPath;
    };
    std::optional<Row> row(const std::string& contentHash);
    void show(const EntryState& state, const std::optional<Row>& held, const ImageBytes& image);
    void remove(const Row& held);
    bool insertRow(const EntryState& state, const std::string& content, const std::string& preview,
                   const std::string* thumbnail);

    sqlite3* db = nullptr;
    DeviceId ownDevice;
    PictureWriter pictures;
    std::string imagesFolder;
    std::string thumbnailsFolder;
    bool shownChanged = false;
};

} // namespace snipwell
