// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/CapturedContent.h"
#include "capture/IdleFileCheck.h"
#include "capture/WorkerThread.h"
#include "platform/CopySizeLimit.h"
#include "store/DatabaseFileWatch.h"
#include "store/LockWait.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace snipwell {

class Clock;
class ClipboardStore;
class SettingsStore;
class CaptureQueue;
struct SavingNotice;
struct HistoryChange;

// Stores captures one after another, in the order they were copied, on a thread of its own with
// a store connection of its own, which makes the program's one full open of the history (the
// schema and its upgrades, the check of the file, the sweep of orphaned pictures) as the worker
// starts: that open, decoding, PNG encoding, hashing, thumbnails, file writes and the store's
// insert-or-update never run on the UI thread. The user's own changes of the history (copy
// counts, deletes, pins, clears) take the same queue, so they too never wait on the UI thread
// and keep their order with the captures. While another program holds the database's write
// lock, captures and changes are kept in memory, in order and bounded (at most 1000 captures,
// and the bytes of one largest text, the newest capture always kept), and stored once it is
// gone. Created and destroyed on the main thread.
class CaptureWorker final : public QObject {
    Q_OBJECT

public:
    // `baseFolder` as for ClipboardStore. `settings` (the retention limits) is read on the
    // worker's thread and must allow that; it and `clock` must outlive the worker. The captures
    // kept while the database is locked hold at most `largestText` bytes, besides the newest;
    // the store waits `lockWait` for another program's lock before it keeps them. The store is
    // opened on the worker's thread at once; onHistoryOpened tells when it is. Once no copy
    // has come for a while (`idleCheck`), every page of the history file is checked in the
    // background (IdleFileCheck); onDatabaseMovedAside tells of a damaged one moved aside.
    CaptureWorker(std::optional<std::string> baseFolder, const SettingsStore& settings,
                  const Clock& clock, std::size_t largestText = largestRecordedText,
                  std::chrono::milliseconds lockWait = defaultLockWait,
                  IdleCheckOptions idleCheck = {}, QObject* parent = nullptr);
    // A change of the history made for the user, run on the worker's thread.
    using StoreChange = std::function<void(ClipboardStore&)>;

    // Finishes when finish() has not run yet.
    ~CaptureWorker() override;

    // Stops a check of the whole file under way, stores what is still queued, tries once more
    // what waits for the lock, logs how many
    // captures and changes that try left unstored, then ends the thread, which stops and
    // deletes the queue and its store; blocks until it has. Once only: later calls, and
    // captures queued afterwards, do nothing.
    void finish();

    // From any thread: queues one capture behind the earlier ones.
    void enqueue(CapturedContent content);
    // From the owner's thread: makes `change` behind everything queued before it; `done`, when
    // given, is then called on the owner's thread. Nothing waits for it.
    void enqueueChange(StoreChange change, std::function<void()> done = {});

    // From any thread: `handler` is called, on the worker's thread, when copies stop being saved
    // for a new cause and when saving works again.
    void setSavingNoticeHandler(std::function<void(const SavingNotice&)> handler);
    // From any thread: `handler` is called, on the worker's thread, when a write found the
    // database file removed or replaced and the worker's connection went on in the one now at
    // the path; the other connections then open it too.
    void setDatabaseFileHandler(std::function<void(DatabaseAtPath)> handler);

    // Follows each change the worker's store makes for the user (HistoryChange), on the
    // worker's thread: the sync journal's writer.
    using HistoryChangeFollower = std::function<void(const HistoryChange&)>;
    // From the owner's thread: `make` is called on the worker's thread, and what it makes
    // follows the changes from then on, in place of the one before (which goes there too); an
    // empty `make` ends the following.
    void setHistoryChangeFollower(std::function<HistoryChangeFollower()> make);

    // Blocks until every capture queued so far has been handled (stored, or kept while the
    // database is locked), for tests and benchmarks; the program itself never waits for the
    // worker.
    void waitUntilIdle();

    // Called on the worker's owner thread after each capture handed to the store.
    std::function<void()> onStored;
    // Called once on the worker's owner thread when the store has opened the history (or failed
    // to), so that other connections may read it from then on; with the place a damaged
    // database file was moved aside to, when it was.
    std::function<void(const std::optional<std::string>& movedAside)> onHistoryOpened;

    // Called on the worker's owner thread when the check at idle found the history file damaged
    // and the store moved it there and went on in a new one.
    std::function<void(const std::string& movedAside)> onDatabaseMovedAside;

private:
    void notifyStored();
    void notifyHistoryOpened(const std::optional<std::string>& movedAside);

    WorkerThread thread{QStringLiteral("CaptureWorker")};
    // Lives on `thread`, which deletes it as it ends; null from then on. The mutex guards the
    // pointer for the threads that queue captures.
    std::mutex queueMutex;
    CaptureQueue* queue;
    bool finished = false;
};

} // namespace snipwell
