// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ClipboardItem.h"
#include "store/DatabaseFileWatch.h"
#include "store/HistoryReading.h"
#include "store/LockWait.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace snipwell {

// What a reader may write: nothing, or the character counts of the entries it lists that were
// never counted (each counted once then, not at every listing).
enum class ReaderAccess { ReadOnly, KeepsCounts };

// A connection of its own to a history database that a store has opened (made, checked and
// upgraded) before it: the same listing and search as ClipboardStore::fetchRecent, each listing
// in one snapshot of the history, for the history window and for searching on another thread.
// It creates, upgrades and sweeps nothing. Every read first checks that the file at the path is
// still the one opened, and opens the one there now when it is not (removed and made again, or
// replaced). Used from one thread at a time; only interrupt() may be called from any thread.
class HistoryReader final : public HistoryReading {
public:
    // Opens `databaseFile`; a failure is logged and every read is then empty. A read waits
    // `lockWait` for another connection's lock.
    explicit HistoryReader(const std::string& databaseFile,
                           ReaderAccess access = ReaderAccess::ReadOnly,
                           std::chrono::milliseconds lockWait = defaultLockWait);
    ~HistoryReader() override;
    HistoryReader(const HistoryReader&) = delete;
    HistoryReader& operator=(const HistoryReader&) = delete;

    std::vector<ClipboardItem> fetchRecent(const std::optional<std::string>& searchQuery,
                                           long limit) override;
    std::optional<std::string> fullContent(std::int64_t id) override;
    std::int64_t entryCount() override;
    std::int64_t pinnedCount() override;
    // Makes a listing that runs now end early with an empty answer; the next listing reads
    // the history as it is by then.
    void interrupt();

private:
    void open();
    void followDatabaseFile();
    void endTransaction() const;

    const std::string databaseFile;
    const ReaderAccess access;
    const std::chrono::milliseconds lockWait;
    sqlite3* db = nullptr;
    DatabaseFiles opened;
    // Held by interrupt() and while the connection is swapped for another.
    std::mutex connection;
};

} // namespace snipwell
