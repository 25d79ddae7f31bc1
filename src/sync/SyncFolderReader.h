// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/DeviceId.h"
#include "sync/JournalFiles.h"
#include "sync/JournalReader.h"
#include "sync/SyncKey.h"
#include "sync/SyncRecord.h"
#include "sync/SyncedHistory.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace snipwell {

// Brings the records of every other device in a sync folder into the history: for each
// device folder it finds, the records after the history's read position, in batches that
// each end with the new position, merged by HistoryMerge. Meant for a reader thread of its
// own with its own connection behind `history`, called at the start and whenever the folder
// changes; it keeps no thread and no timer.
class SyncFolderReader final {
public:
    SyncFolderReader(std::string syncFolder, const DeviceId& ownDevice, const SyncKey& key,
                     SyncedHistory& history);

    // What is known of another device, for the status the user sees.
    struct DeviceStatus {
        DeviceId device;
        // Its name and the time of its latest record, kept by the history across restarts.
        DeviceSeen seen;
        // Its records that did not open: a different passphrase on that device is the likely
        // cause when they keep coming.
        std::size_t skippedRecords = 0;
        // Its next record waits for the blob of its image.
        bool waitingForBlob = false;
    };

    // Reads and applies what has arrived; returns the number of records applied. A batch the
    // history cannot commit ends the call (the records are read again next time).
    std::size_t catchUp(std::size_t batchSize = 500);

    std::vector<DeviceStatus> devices() const;

private:
    std::size_t catchUpDevice(const DeviceId& device, std::size_t batchSize);

    std::string syncFolder;
    DeviceId ownDevice;
    SyncKey key;
    SyncedHistory& history;
    std::map<DeviceId, JournalReader> readers;
    std::map<DeviceId, DeviceStatus> statuses;
    JournalFiles::IgnoredFiles ignored;
};

} // namespace snipwell
