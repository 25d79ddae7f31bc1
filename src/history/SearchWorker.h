// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ClipboardItem.h"

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace snipwell {

class HistoryReader;

// Runs the history window's searches on a thread of its own, over a read connection of its
// own, so that typing never waits for a search. Only the newest request is run: one that a
// newer request supersedes before it starts is dropped, and one that is running is
// interrupted. It counts the entries on a second thread, over a second connection (a count
// reads a whole index, which takes a large history long enough to show, and most of a second
// after a cold start), the newest request of a count alone: a search never waits for a count.
// Answers come back on the thread of `context`.
class SearchWorker final {
public:
    using Answer = std::function<void(std::uint64_t serial, std::vector<ClipboardItem> items)>;
    using Counted = std::function<void(std::uint64_t serial, std::int64_t entries)>;

    // `onAnswer` and `onCounted` are called on `context`'s thread; the worker must be destroyed
    // before `context` (a member of it, say), which stops its thread.
    SearchWorker(std::string databaseFile, long limit, QObject* context, Answer onAnswer,
                 Counted onCounted = {});
    ~SearchWorker();
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    // Searches for `query`; `serial` must grow with every request.
    void start(std::uint64_t serial, std::string query);
    // Counts the entries the history keeps; `serial` must grow with every count.
    void count(std::uint64_t serial);

private:
    struct Request {
        std::uint64_t serial = 0;
        std::string query;
    };
    void run();
    void runCounts();

    const std::string databaseFile;
    const long limit;
    QObject* context;
    Answer onAnswer;
    Counted onCounted;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable countWake;
    std::optional<Request> pending;
    std::optional<std::uint64_t> pendingCount;
    std::uint64_t running = 0;
    HistoryReader* reader = nullptr;
    HistoryReader* countingReader = nullptr;
    bool stopping = false;
    std::thread thread;
    std::thread countThread;
};

} // namespace snipwell
