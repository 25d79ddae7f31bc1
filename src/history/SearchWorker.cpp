// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/SearchWorker.h"

#include "store/HistoryReader.h"

#include <QMetaObject>

namespace snipwell {

SearchWorker::SearchWorker(std::string databaseFile, long limit, QObject* context, Answer onAnswer,
                           Counted onCounted)
    : databaseFile(std::move(databaseFile)), limit(limit), context(context),
      onAnswer(std::move(onAnswer)), onCounted(std::move(onCounted)) {
    // Started in the body, once every member is initialised, because both threads read members
    // straight away.
    thread = std::thread([this] { run(); });
    countThread = std::thread([this] { runCounts(); });
}

SearchWorker::~SearchWorker() {
    {
        std::lock_guard lock(mutex);
        // Set under the mutex, so a thread cannot check its wait condition, miss the change and
        // then sleep through the wake-up. The readers are interrupted so that the joins below need
        // not wait for a long query.
        stopping = true;
        if (reader)
            reader->interrupt();
        if (countingReader)
            countingReader->interrupt();
    }
    wake.notify_one();
    countWake.notify_one();
    thread.join();
    countThread.join();
}

void SearchWorker::start(std::uint64_t serial, std::string query) {
    {
        std::lock_guard lock(mutex);
        // Only the newest request waits. With 5 running and 6 waiting, a start of 7 replaces 6 and
        // interrupts 5.
        pending = Request{serial, std::move(query)};
        // Under the lock, so the interruption cannot reach the newer request.
        if (reader && running != 0 && running < serial)
            reader->interrupt();
    }
    wake.notify_one();
}

void SearchWorker::count(std::uint64_t serial) {
    {
        std::lock_guard lock(mutex);
        // A newer count replaces a waiting one, but does not interrupt the count already running.
        pendingCount = serial;
    }
    countWake.notify_one();
}

void SearchWorker::runCounts() {
    // Counting has a reader of its own, so start() interrupting a search leaves a count alone.
    HistoryReader counting(databaseFile);
    std::unique_lock lock(mutex);
    countingReader = &counting;
    while (true) {
        countWake.wait(lock, [this] { return stopping || pendingCount; });
        if (stopping)
            break;
        const std::uint64_t serial = *pendingCount;
        pendingCount.reset();
        // Released for the query, so that count(), start() and the destructor are not held up by
        // it.
        lock.unlock();
        const std::int64_t entries = counting.entryCount();
        lock.lock();
        // A count that the end interrupted says nothing.
        if (stopping)
            break;
        if (onCounted)
            QMetaObject::invokeMethod(
                context, [counted = onCounted, serial, entries] { counted(serial, entries); },
                Qt::QueuedConnection);
    }
    // Both breaks arrive here with the lock held, so the destructor cannot interrupt a reader that
    // is going away.
    countingReader = nullptr;
}

void SearchWorker::run() {
    // The connection belongs to this thread from its opening to its closing.
    HistoryReader ownReader(databaseFile);
    {
        std::lock_guard lock(mutex);
        reader = &ownReader;
    }
    while (true) {
        Request request;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || pending; });
            if (stopping)
                break;
            // Taken and marked as running under one lock, so start() finds a request either
            // waiting or running.
            request = std::move(*pending);
            pending.reset();
            running = request.serial;
        }
        auto items = ownReader.fetchRecent(request.query, limit);
        bool superseded = false;
        {
            std::lock_guard lock(mutex);
            // Zero means idle and keeps start() from interrupting a reader between queries; a
            // request's serial must therefore not be zero.
            running = 0;
            superseded = pending.has_value();
        }
        // The items may come from an interrupted query, and a newer request is waiting, so they
        // are dropped.
        if (superseded)
            continue;
        // Queued, so the answer runs in the context's thread and not in this one.
        QMetaObject::invokeMethod(
            context,
            [answer = onAnswer, serial = request.serial, items = std::move(items)]() mutable {
                answer(serial, std::move(items));
            },
            Qt::QueuedConnection);
    }
    // Cleared under the lock before ownReader is destroyed, since the destructor uses this
    // pointer.
    std::lock_guard lock(mutex);
    reader = nullptr;
}

} // namespace snipwell
