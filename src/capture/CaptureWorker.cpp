// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CaptureWorker.h"

#include "Utils/Log.h"
#include "capture/CaptureProcessing.h"
#include "store/ClipboardStore.h"

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <variant>

namespace snipwell {

namespace {

constexpr Log log("CaptureWorker");

struct QueuedChange {
    CaptureWorker::StoreChange apply;
    std::function<void()> done;
};

using PreparedCapture = CaptureProcessing::PreparedCapture;

// What a kept capture holds in memory: its text or paths (an image's pixels are in its files).
std::size_t keptBytes(const PreparedCapture& capture) {
    std::size_t bytes = capture.text.size() + capture.preview.size();
    for (const std::string& path : capture.filePaths)
        bytes += path.size();
    return bytes;
}

} // namespace

// The worker thread's side: the queue of captures and changes, and the store connection, which
// is opened, used and closed on that thread only. What the store could not take because another
// program held the write lock is kept, in order, and tried again until the lock is gone.
class CaptureQueue final : public QObject {
public:
    // What the worker's owner hears of, called on this thread.
    struct Reports {
        std::function<void()> stored;
        std::function<void(const std::optional<std::string>& movedAside)> opened;
        std::function<void(const std::string& movedAside)> movedAsideAtIdle;
    };

    CaptureQueue(std::optional<std::string> baseFolder, const SettingsStore& settings,
                 const Clock& clock, std::size_t maxKeptBytes, std::chrono::milliseconds lockWait,
                 IdleCheckOptions idleCheckOptions, Reports reports)
        : baseFolder(std::move(baseFolder)), settings(settings), clock(clock),
          maxKeptBytes(maxKeptBytes), lockWait(lockWait), reports(std::move(reports)),
          idleCheck(
              std::move(idleCheckOptions), [this] { return store.get(); },
              this->reports.movedAsideAtIdle, this) {
        retryTimer.setSingleShot(true);
        retryTimer.setInterval(retryMilliseconds);
        QObject::connect(&retryTimer, &QTimer::timeout, this, [this] { storeKept(); });
    }

    // Any thread.
    void push(std::variant<CapturedContent, QueuedChange> job) {
        {
            const std::lock_guard lock(mutex);
            incoming.push_back(std::move(job));
        }
        QMetaObject::invokeMethod(
            this, [this] { drain(); }, Qt::QueuedConnection);
    }

    // Worker thread: every queued capture and change, oldest first. A capture's files are
    // written at once, even while the store waits for the lock.
    void drain() {
        openStore();
        while (auto job = take()) {
            idleCheck.activity();
            if (auto* change = std::get_if<QueuedChange>(&*job)) {
                keep(std::move(*change));
            } else if (auto prepared = CaptureProcessing::prepare(
                           std::move(std::get<CapturedContent>(*job)), *store)) {
                keep(std::move(*prepared));
            }
            storeKept();
        }
    }

    // Worker thread, at the end: a last try for what is still kept. The retry timer, which that
    // try starts again while the lock lasts, is stopped here, on the thread it runs on.
    void finish() {
        idleCheck.stop();
        drain();
        retryTimer.stop();
        storeKept();
        retryTimer.stop();
        if (const std::size_t left = kept.size())
            log.error("The database is still locked by another program; copies and changes "
                      "kept meanwhile and lost: " +
                      std::to_string(left));
        store.reset();
        historyChangeFollower = nullptr;
    }

    void setSavingNoticeHandler(std::function<void(const SavingNotice&)> handler) {
        savingNotice = std::move(handler);
        if (store)
            store->onSavingNotice = savingNotice;
    }

    void setDatabaseFileHandler(std::function<void(DatabaseAtPath)> handler) {
        databaseFileChanged = std::move(handler);
        if (store)
            store->onDatabaseFileChanged = databaseFileChanged;
    }

    void
    setHistoryChangeFollower(const std::function<CaptureWorker::HistoryChangeFollower()>& make) {
        openStore();
        historyChangeFollower = nullptr;
        if (make)
            historyChangeFollower = make();
        store->onHistoryChange = historyChangeFollower;
    }

    void openStore() {
        if (store)
            return;
        store = std::make_unique<ClipboardStore>(baseFolder, settings, clock,
                                                 IndexBuilding::InBackground, lockWait);
        store->onSavingNotice = savingNotice;
        store->onDatabaseFileChanged = databaseFileChanged;
        store->onHistoryChange = historyChangeFollower;
        reports.opened(store->movedAsideDatabase());
        idleCheck.activity();
    }

private:
    using Kept = std::variant<PreparedCapture, QueuedChange>;

    static constexpr int retryMilliseconds = 250;
    // While the lock lasts, at most this many captures, holding at most maxKeptBytes besides
    // the newest, are kept; beyond that the oldest capture goes, so that memory stays bounded.
    static constexpr std::size_t maxKeptCaptures = 1000;

    std::optional<std::variant<CapturedContent, QueuedChange>> take() {
        const std::lock_guard lock(mutex);
        if (incoming.empty())
            return std::nullopt;
        auto job = std::move(incoming.front());
        incoming.pop_front();
        return job;
    }

    void keep(Kept job) {
        if (const auto* capture = std::get_if<PreparedCapture>(&job)) {
            ++keptCaptures;
            keptCaptureBytes += keptBytes(*capture);
        }
        kept.push_back(std::move(job));
        while ((keptCaptures > maxKeptCaptures || keptCaptureBytes > maxKeptBytes) &&
               dropOldestCapture()) {
        }
    }

    // The newest capture is never dropped: a copy of the largest text is stored whole once the
    // lock is gone, and one that finds no lock is not held back at all. False when no older one
    // is left.
    bool dropOldestCapture() {
        const auto isCapture = [](const Kept& job) {
            return std::holds_alternative<PreparedCapture>(job);
        };
        const auto oldest = std::find_if(kept.begin(), kept.end(), isCapture);
        const auto newest = std::find_if(kept.rbegin(), kept.rend(), isCapture);
        if (oldest == kept.end() || &*oldest == &*newest)
            return false;
        forget(std::get<PreparedCapture>(*oldest));
        kept.erase(oldest);
        log.error("Too many copies are waiting for the locked database; the oldest one is "
                  "dropped.");
        return true;
    }

    void forget(const PreparedCapture& capture) {
        --keptCaptures;
        keptCaptureBytes -= keptBytes(capture);
    }

    // Hands the kept jobs to the store, oldest first, until one finds the lock taken; that one
    // and the ones after it wait for the next try.
    void storeKept() {
        if (retryTimer.isActive())
            return;
        while (!kept.empty()) {
            if (!stores(kept.front())) {
                if (!waitingForLock)
                    log.info("The database is locked by another program; copies are kept until "
                             "it is free.");
                waitingForLock = true;
                retryTimer.start();
                return;
            }
            if (const auto* capture = std::get_if<PreparedCapture>(&kept.front()))
                forget(*capture);
            kept.pop_front();
        }
        if (waitingForLock)
            log.info("The database is free again; the copies kept meanwhile are stored.");
        waitingForLock = false;
    }

    // False when the store found the lock taken and made nothing of it.
    bool stores(Kept& job) {
        if (auto* change = std::get_if<QueuedChange>(&job)) {
            change->apply(*store);
            if (store->lastChangeBlocked())
                return false;
            if (change->done)
                change->done();
            return true;
        }
        CaptureProcessing::insert(*store, std::get<PreparedCapture>(job));
        if (store->lastChangeBlocked())
            return false;
        reports.stored();
        return true;
    }

    std::optional<std::string> baseFolder;
    const SettingsStore& settings;
    const Clock& clock;
    const std::size_t maxKeptBytes;
    const std::chrono::milliseconds lockWait;
    Reports reports;
    std::unique_ptr<ClipboardStore> store;
    std::function<void(const SavingNotice&)> savingNotice;
    std::function<void(DatabaseAtPath)> databaseFileChanged;
    CaptureWorker::HistoryChangeFollower historyChangeFollower;
    std::mutex mutex;
    std::deque<std::variant<CapturedContent, QueuedChange>> incoming;
    std::deque<Kept> kept;
    std::size_t keptCaptures = 0;
    std::size_t keptCaptureBytes = 0;
    bool waitingForLock = false;
    // A child, so that it moves to the worker's thread with the queue.
    QTimer retryTimer{this};
    // Declared after the store, which it reads, so that it ends first; a child too.
    IdleFileCheck idleCheck;
};

CaptureWorker::CaptureWorker(std::optional<std::string> baseFolder, const SettingsStore& settings,
                             const Clock& clock, std::size_t largestText,
                             std::chrono::milliseconds lockWait, IdleCheckOptions idleCheck,
                             QObject* parent)
    : QObject(parent) {
    // Posted to this object: Qt drops the calls still pending when it is destroyed.
    CaptureQueue::Reports reports{[this] {
                                      QMetaObject::invokeMethod(
                                          this, [this] { notifyStored(); }, Qt::QueuedConnection);
                                  },
                                  [this](const std::optional<std::string>& movedAside) {
                                      QMetaObject::invokeMethod(
                                          this,
                                          [this, movedAside] { notifyHistoryOpened(movedAside); },
                                          Qt::QueuedConnection);
                                  },
                                  [this](const std::string& movedAside) {
                                      QMetaObject::invokeMethod(
                                          this,
                                          [this, movedAside] {
                                              if (onDatabaseMovedAside)
                                                  onDatabaseMovedAside(movedAside);
                                          },
                                          Qt::QueuedConnection);
                                  }};
    queue = new CaptureQueue(std::move(baseFolder), settings, clock, largestText, lockWait,
                             std::move(idleCheck), std::move(reports));
    // Deleted on its own thread, with its timer and store, once that thread's loop has ended.
    thread.start(queue);
    // Opened at once, so that its folders are made and its failures logged at start.
    QMetaObject::invokeMethod(queue, [queue = queue] { queue->openStore(); });
}

CaptureWorker::~CaptureWorker() {
    finish();
}

void CaptureWorker::finish() {
    if (finished)
        return;
    finished = true;
    QMetaObject::invokeMethod(queue, [this] {
        queue->finish();
        {
            // The thread deletes it as it ends; later captures go nowhere.
            const std::lock_guard lock(queueMutex);
            queue = nullptr;
        }
        QThread::currentThread()->quit();
    });
    thread.wait();
}

void CaptureWorker::enqueue(CapturedContent content) {
    const std::lock_guard lock(queueMutex);
    if (queue)
        queue->push(std::move(content));
}

void CaptureWorker::enqueueChange(StoreChange change, std::function<void()> done) {
    std::function<void()> reply;
    if (done) {
        reply = [this, done = std::move(done)] {
            QMetaObject::invokeMethod(this, done, Qt::QueuedConnection);
        };
    }
    const std::lock_guard lock(queueMutex);
    if (queue)
        queue->push(QueuedChange{std::move(change), std::move(reply)});
}

void CaptureWorker::setSavingNoticeHandler(std::function<void(const SavingNotice&)> handler) {
    const std::lock_guard lock(queueMutex);
    if (!queue)
        return;
    QMetaObject::invokeMethod(queue, [queue = queue, handler = std::move(handler)] {
        queue->setSavingNoticeHandler(handler);
    });
}

void CaptureWorker::setDatabaseFileHandler(std::function<void(DatabaseAtPath)> handler) {
    const std::lock_guard lock(queueMutex);
    if (!queue)
        return;
    QMetaObject::invokeMethod(queue, [queue = queue, handler = std::move(handler)] {
        queue->setDatabaseFileHandler(handler);
    });
}

void CaptureWorker::setHistoryChangeFollower(std::function<HistoryChangeFollower()> make) {
    const std::lock_guard lock(queueMutex);
    if (!queue)
        return;
    QMetaObject::invokeMethod(
        queue, [queue = queue, make = std::move(make)] { queue->setHistoryChangeFollower(make); });
}

void CaptureWorker::waitUntilIdle() {
    if (finished)
        return;
    // Runs behind every capture queued before it.
    QMetaObject::invokeMethod(
        queue, [] {}, Qt::BlockingQueuedConnection);
}

void CaptureWorker::notifyStored() {
    if (onStored)
        onStored();
}

void CaptureWorker::notifyHistoryOpened(const std::optional<std::string>& movedAside) {
    if (onHistoryOpened)
        onHistoryOpened(movedAside);
}

} // namespace snipwell
