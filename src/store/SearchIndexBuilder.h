// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/SearchIndex.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct sqlite3;

namespace snipwell {

// Indexes the entries of a history from before its search index, newest first (numbering them
// first when they are from before the copy numbers), on a thread of its own over a connection
// of its own, in short transactions with pauses between them, so that
// captures and searches go on meanwhile (searches take the entries not yet indexed as
// candidates). The progress is kept in the database: stopping, by destruction, loses at most
// the batch under way, and the next builder goes on from there. One builder per database file
// works at a time in a process; a second one does nothing.
class SearchIndexBuilder final {
public:
    explicit SearchIndexBuilder(std::string databaseFile);
    ~SearchIndexBuilder();
    SearchIndexBuilder(const SearchIndexBuilder&) = delete;
    SearchIndexBuilder& operator=(const SearchIndexBuilder&) = delete;

private:
    void run();
    void build(sqlite3* db);
    // Numbers the entries of a history from before the copy numbers; false when the builder
    // stops, or the numbering failed.
    bool numberCopies(sqlite3* db);
    // One batch and the pause after it (none after the last); nothing when the builder stops or
    // the batch failed otherwise than on another writer's lock.
    std::optional<IndexBatch> runBatch(sqlite3* db, std::int64_t entries);
    // Waits, and false when the builder is stopping.
    bool pause(std::chrono::steady_clock::duration duration);

    const std::string databaseFile;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    sqlite3* db = nullptr;
    std::thread thread;
};

} // namespace snipwell
