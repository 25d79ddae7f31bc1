// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SearchIndexBuilder.h"

#include "Utils/Log.h"
#include "store/CopySequence.h"
#include "store/SearchIndex.h"
#include "store/Statement.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

namespace snipwell {

namespace {

constexpr Log log("ClipboardStore");

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Entries per batch: each batch holds the write lock for some 50 to 150 ms (more when it ends
// in a merge of the index's segments). Smaller batches make the build much slower, since each
// adds a segment that is merged later.
constexpr std::int64_t batchEntries = 1000;
constexpr std::int64_t progressLineEvery = 50'000;
// Entries per batch of the numbering that comes first, for a history from before the copy
// numbers: each batch holds the write lock for some 50 to 100 ms.
constexpr std::int64_t numberingBatchEntries = 10000;
// How long a batch waits for another writer's lock before it tries again after a pause.
constexpr int batchLockWaitMilliseconds = 200;

// The database files a builder of this process works on.
std::mutex registryMutex;
std::set<std::string>& filesBeingIndexed() {
    static std::set<std::string> files;
    return files;
}

bool claim(const std::string& file) {
    std::lock_guard lock(registryMutex);
    return filesBeingIndexed().insert(file).second;
}

void release(const std::string& file) {
    std::lock_guard lock(registryMutex);
    filesBeingIndexed().erase(file);
}

std::string seconds(Clock::duration duration) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::chrono::duration<double>(duration).count());
    return text;
}

} // namespace

SearchIndexBuilder::SearchIndexBuilder(std::string databaseFile)
    : databaseFile(std::move(databaseFile)) {
    thread = std::thread([this] { run(); });
}

SearchIndexBuilder::~SearchIndexBuilder() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        if (db)
            sqlite3_interrupt(db);
    }
    wake.notify_one();
    thread.join();
}

bool SearchIndexBuilder::pause(Clock::duration duration) {
    std::unique_lock lock(mutex);
    return !wake.wait_for(lock, duration, [this] { return stopping; });
}

void SearchIndexBuilder::run() {
    if (!claim(databaseFile))
        return;
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(databaseFile.c_str(), &connection,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(connection, batchLockWaitMilliseconds);
        {
            std::lock_guard lock(mutex);
            db = stopping ? nullptr : connection;
        }
        if (db)
            build(connection);
        std::lock_guard lock(mutex);
        db = nullptr;
    } else {
        log.info("Migration add search index: " + errorMessage(connection));
    }
    sqlite3_close(connection);
    release(databaseFile);
}

std::optional<IndexBatch> SearchIndexBuilder::runBatch(sqlite3* connection, std::int64_t entries) {
    const auto started = Clock::now();
    IndexBatch batch = indexEntriesFromBefore(connection, entries);
    const auto took = Clock::now() - started;
    if (batch.status == IndexBatch::Status::Failed) {
        const int code = batch.code & 0xff;
        if (code == SQLITE_INTERRUPT)
            return std::nullopt;
        // A writer that holds the lock long is waited for; anything else ends the build until
        // the next start.
        if (!isLockTaken(code)) {
            log.info((isNumberingCopies(connection) ? "Migration add copy_seq: "
                                                    : "Migration add search index: ") +
                     batch.error);
            return std::nullopt;
        }
    }
    if (batch.status == IndexBatch::Status::Done)
        return batch;
    // A third of the time the batch held the lock, the other connections have it to
    // themselves: enough for a capture waiting for it (they poll every few milliseconds).
    if (!pause(std::max<Clock::duration>(took / 3, milliseconds(20))))
        return std::nullopt;
    return batch;
}

bool SearchIndexBuilder::numberCopies(sqlite3* connection) {
    if (!isNumberingCopies(connection))
        return true;
    const std::int64_t entries = entriesNotYetNumbered(connection);
    const auto started = Clock::now();
    log.info("Numbering the copies of " + std::to_string(entries) + " entries");
    while (isNumberingCopies(connection)) {
        if (!runBatch(connection, numberingBatchEntries))
            return false;
    }
    log.info("Copies of " + std::to_string(entries) + " entries numbered in " +
             seconds(Clock::now() - started) + " s");
    return true;
}

void SearchIndexBuilder::build(sqlite3* connection) {
    if (!numberCopies(connection))
        return;
    const std::int64_t entries = entriesNotYetIndexed(connection);
    const auto started = Clock::now();
    if (entries > 0)
        log.info("Building the search index for " + std::to_string(entries) + " entries");
    std::int64_t done = 0;
    while (true) {
        const auto batch = runBatch(connection, batchEntries);
        if (!batch)
            return;
        if (batch->status == IndexBatch::Status::Done) {
            if (entries > 0)
                log.info("Search index built for " + std::to_string(entries) + " entries in " +
                         seconds(Clock::now() - started) + " s");
            return;
        }
        if ((done + batch->indexed) / progressLineEvery > done / progressLineEvery)
            log.info("Search index: " + std::to_string(done + batch->indexed) + " of " +
                     std::to_string(entries) + " entries");
        done += batch->indexed;
    }
}

} // namespace snipwell
