// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/EntryState.h"
#include "sync/SyncRecord.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace snipwell {

// What a device's own journal holds, as its writer keeps it in little memory: for each entry
// the times, the device's own copy count, the latest pin change and delete, and the size of
// its content (never the content itself); the clear marks and the device's name. It gives
// the running copy counts and the records of a snapshot.
class OwnJournalState final {
public:
    // Joins one record of the device's own journal in.
    void take(const Record& record);

    // The device's own copies of the entry so far.
    std::int64_t copyCount(const std::string& contentHash) const;

    // What a snapshot holds besides its first and last record: the name, the clear marks and
    // a summary of every entry, without contents (the history gives them).
    std::vector<Record> snapshotRecords() const;
    // About the bytes of such a snapshot with the contents last written.
    std::uint64_t snapshotEstimate() const;

private:
    using Hash = std::array<unsigned char, 32>;
    struct Entry {
        std::optional<SyncTime> firstCopiedAt;
        std::optional<SyncTime> lastCopiedAt;
        std::int64_t copyCount = 0;
        std::optional<PinChange> pin;
        std::optional<SyncTime> deletedAt;
        std::string sourceApp;
        std::uint64_t contentBytes = 0;
    };
    void takeCopy(Entry& entry, SyncTime first, SyncTime last, const std::string& sourceApp,
                  std::int64_t count);

    std::map<Hash, Entry> entries;
    ClearMarks marks;
    std::optional<Record> deviceName;
};

} // namespace snipwell
