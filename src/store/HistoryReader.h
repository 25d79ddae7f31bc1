#pragma once

#include "store/ClipboardItem.h"
#include "store/DatabaseFileWatch.h"

#include <mutex>

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace snipwell {

// A read-only connection of its own to the history database, for searching on another thread
// than the store's: the same listing and search as ClipboardStore::fetchRecent, each listing in
// one snapshot of the history. A listing first checks that the file at the path is still the
// one opened, and opens the one there now when it is not (removed and made again, or replaced).
// Used from one thread at a time; only interrupt() may be called from any thread.
class HistoryReader final {
public:
    // Opens `databaseFile` for reading; a failure is logged and every listing is then empty.
    explicit HistoryReader(const std::string& databaseFile);
    ~HistoryReader();
    HistoryReader(const HistoryReader&) = delete;
    HistoryReader& operator=(const HistoryReader&) = delete;

    std::vector<ClipboardItem> fetchRecent(const std::optional<std::string>& searchQuery,
                                           long limit);
    // Makes a listing that runs now end early with an empty answer; the next listing reads
    // the history as it is by then.
    void interrupt();

private:
    void open();
    void followDatabaseFile();
    void endTransaction() const;

    const std::string databaseFile;
    sqlite3* db = nullptr;
    DatabaseFiles opened;
    // Held by interrupt() and while the connection is swapped for another.
    std::mutex connection;
};

} // namespace snipwell
