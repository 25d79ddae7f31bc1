// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/SyncedHistory.h"

#include <map>
#include <string>
#include <vector>

namespace snipwell {

// A history the sync reader writes into, held in maps: entry states, clear marks and read
// positions, with batches that a commit keeps and a refused commit undoes.
class InMemorySyncedHistory final : public SyncedHistory {
public:
    std::optional<EntryState> entryState(const std::string& contentHash) override;
    void putEntryState(const EntryState& state, const ImageBytes& image) override;
    std::vector<EntryState> shownEntriesCopiedUpTo(SyncTime at) override;
    ClearMarks clearMarks() override { return marks; }
    void putClearMarks(const ClearMarks& newMarks) override { marks = newMarks; }
    std::optional<DeviceSeen> deviceSeen(const DeviceId& device) override;
    void putDeviceSeen(const DeviceId& device, const DeviceSeen& seen) override {
        pendingDevices[device] = seen;
    }
    ReadPosition readPosition(const DeviceId& device) override;
    bool beginBatch() override;
    bool commitBatch(const DeviceId& device, const ReadPosition& position) override;

    // The shown entries (those with content), by content hash.
    std::map<std::string, EntryState> shown() const;

    std::map<std::string, EntryState> states;
    ClearMarks marks;
    std::map<DeviceId, ReadPosition> positions;
    std::map<DeviceId, DeviceSeen> devices;
    // The image bytes each shown image entry got when it was put.
    std::map<std::string, std::string> images;
    // When false, every commit is refused and its batch undone.
    bool commitsAccepted = true;
    int commits = 0;

private:
    // What the batch changed, as it was before: undone when its commit is refused.
    struct Undo {
        std::map<std::string, std::optional<EntryState>> states;
        std::map<std::string, std::optional<std::string>> images;
        ClearMarks marks;
    };
    void remember(const std::string& contentHash);
    std::map<DeviceId, DeviceSeen> pendingDevices;
    Undo undo;
};

} // namespace snipwell
