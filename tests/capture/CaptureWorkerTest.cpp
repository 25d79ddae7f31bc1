// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CaptureWorker.h"
#include "fakes/FakeClock.h"
#include "fakes/InMemorySettingsStore.h"
#include "store/ClipboardStore.h"
#include "support/DamagedDatabase.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

namespace snipwell {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs a CaptureWorker against a real SQLite file in a temporary folder and looks at the result
// through a second connection, by its log lines and by its calls to the owner. The first tests
// lock, remove or flood the database and check what is kept, dropped, reported and finally stored.
// The later ones watch on which thread the full open runs and hold the whole-file check at idle in
// the middle of its work. Two waits recur: waitUntilIdle lets the worker finish what it was given,
// and turning the event loop delivers what it posts to the owner's thread.
CapturedContent text(const std::string& content) {
    CapturedContent captured;
    captured.text = content;
    captured.sourceApp = "Editor";
    return captured;
}

// Another program's write lock on the database, as the sqlite3 shell's BEGIN IMMEDIATE takes it.
class WriteLock {
public:
    // BEGIN IMMEDIATE takes the write lock at once, without a write of its own. Reading goes on
    // beside it, so the tests can look at the entries while the lock lasts.
    explicit WriteLock(const std::string& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() { release(); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    // May be called twice: a test releases early and the destructor calls it again, where the null
    // handle makes it do nothing.
    void release() {
        if (!db)
            return;
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }

private:
    sqlite3* db = nullptr;
};

// How long the workers of these tests wait for a lock before they keep what they were given;
// the program waits two seconds.
constexpr std::chrono::milliseconds lockWait{20};

class CaptureWorkerTest : public ::testing::Test {
protected:
    // Content and copy count of every entry, oldest first.
    std::vector<std::pair<std::string, int>> entries() const {
        std::vector<std::pair<std::string, int>> found;
        // The store answers newest first, at most 1000 entries; putting each one in front turns
        // the list round to oldest first.
        for (const ClipboardItem& item : store.fetchRecent(std::nullopt, 1000))
            found.emplace(found.begin(), item.content, item.copyCount);
        return found;
    }

    // Turns the event loop while it waits, because the worker's answers to this thread are
    // delivered only there. It gives up after 20 seconds without a word, so the caller has to
    // check the condition's outcome itself.
    void waitFor(const std::function<bool()>& condition) {
        const QDeadlineTimer deadline(20'000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    // Members are destroyed from the last to the first: the worker ends before the log capture,
    // the store, the clock and the settings, and the folder with the database goes last.
    QTemporaryDir base;
    testing::InMemorySettingsStore settings;
    testing::FakeClock clock{1'700'000'000.0};
    ClipboardStore store{base.path().toStdString(), settings, clock};
    testing::LogCapture logs;
    CaptureWorker worker{base.path().toStdString(), settings, clock, largestRecordedText, lockWait};
};

TEST_F(CaptureWorkerTest, CopiesAndChangesMadeWhileTheDatabaseIsLockedAreKeptAndStoredInOrder) {
    worker.enqueue(text("before"));
    worker.waitUntilIdle();
    ASSERT_EQ(entries().size(), 1u);
    // The id is fetched before the lock is taken, since the change below has to name an entry that
    // is already stored.
    const std::int64_t before = store.fetchRecent(std::nullopt, 1).front().id;

    WriteLock lock(store.databaseFile());
    std::optional<Qt::HANDLE> doneOn;
    worker.enqueue(text("first"));
    // A change waits in the same queue as the copies. It raises "before" from 1 to 2, and its
    // second function reports the thread on which the answer arrives.
    worker.enqueueChange([before](ClipboardStore& s) { s.incrementCopyCount(before); },
                         [&doneOn] { doneOn = QThread::currentThreadId(); });
    worker.enqueue(text("second"));
    worker.enqueue(text("first"));
    worker.waitUntilIdle();
    // Gives an answer that was posted too early the chance to arrive, so that the check of doneOn
    // below can fail.
    QCoreApplication::processEvents();
    EXPECT_EQ(entries().size(), 1u) << "nothing is written while the lock lasts";
    EXPECT_FALSE(doneOn);

    lock.release();
    waitFor([&] { return entries().size() == 3 && doneOn; });
    // Three entries exist as soon as "first" and "second" are stored, while the repeat of "first"
    // may still be under way. Without this wait its count could be read as 1.
    worker.waitUntilIdle();
    // Oldest first, in the order of the copies within their second: "first" was copied again
    // last.
    EXPECT_THAT(entries(), ElementsAre(std::pair<std::string, int>{"before", 2},
                                       std::pair<std::string, int>{"second", 1},
                                       std::pair<std::string, int>{"first", 2}));
    EXPECT_EQ(doneOn, QThread::currentThreadId())
        << "a change's answer comes on the owner's thread";
    EXPECT_THAT(logs.lines(),
                ElementsAre("[CaptureWorker] The database is locked by another program; copies "
                            "are kept until it is free.",
                            "[CaptureWorker] The database is free again; the copies kept "
                            "meanwhile are stored."));
}

TEST_F(CaptureWorkerTest, ACopyAfterTheDatabaseWasRemovedTellsTheOwnerWhoseStoreThenFollows) {
    worker.enqueue(text("before"));
    worker.waitUntilIdle();
    std::vector<std::pair<DatabaseAtPath, Qt::HANDLE>> told;
    const Qt::HANDLE owner = QThread::currentThreadId();
    worker.setDatabaseFileHandler(
        [&told](DatabaseAtPath found) { told.emplace_back(found, QThread::currentThreadId()); });
    // The log and the shared-memory file go along with the database, as leftovers of the old file
    // do not belong to a new one. A file that does not exist only makes remove fail, which does
    // not matter here.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((store.databaseFile() + suffix).c_str());

    worker.enqueue(text("after"));
    worker.waitUntilIdle();
    // The vector is filled on the worker's thread and has no lock; it is read only once the worker
    // is idle.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, DatabaseAtPath::Removed);
    EXPECT_NE(told[0].second, owner) << "told on the worker's thread";
    // An open connection goes on reading a file that was removed under it, so this store would
    // still show "before". Only after it follows to the file now at the path does it see "after".
    EXPECT_TRUE(store.followDatabaseFile());
    EXPECT_THAT(entries(), ElementsAre(std::pair<std::string, int>{"after", 1}));
}

TEST_F(CaptureWorkerTest, AWorkerEndingUnderALockSaysWhatIsLost) {
    const WriteLock lock(store.databaseFile());
    {
        // The inner block ends the worker while the lock, declared outside it, is still held. In
        // the other order the copy could be stored at the end and nothing would be lost.
        CaptureWorker ending{base.path().toStdString(), settings, clock, largestRecordedText,
                             lockWait};
        ending.enqueue(text("lost at the end"));
        ending.waitUntilIdle();
    }
    EXPECT_THAT(logs.lines(), Contains("[CaptureWorker] ERROR: The database is still locked by "
                                       "another program; copies and changes kept meanwhile and "
                                       "lost: 1"));
}

TEST_F(CaptureWorkerTest, WhatIsKeptIsBoundedByDroppingTheOldestCopies) {
    WriteLock lock(store.databaseFile());
    // Two more than the 1000 that may wait: "copy 0" and "copy 1" are dropped, one log line for
    // each, and "copy 2" to "copy 1001" remain.
    constexpr int copies = 1002;
    for (int i = 0; i < copies; ++i)
        worker.enqueue(text("copy " + std::to_string(i)));
    worker.waitUntilIdle();
    lock.release();
    waitFor([&] { return entries().size() == 1000; });
    worker.waitUntilIdle();
    const auto stored = entries();
    ASSERT_EQ(stored.size(), 1000u);
    EXPECT_EQ(stored.front().first, "copy 2");
    EXPECT_EQ(stored.back().first, "copy 1001");
    EXPECT_EQ(logs.count("[CaptureWorker] ERROR: Too many copies are waiting for the locked "
                         "database; the oldest one is dropped."),
              2);
}

// The bound of what is kept is on the copies that wait behind the newest: a copy larger than the
// bound finds no lock and is stored at once, or is kept whole while the lock lasts.
TEST_F(CaptureWorkerTest, ACopyLargerThanWhatMayBeKeptIsStoredAndOnlyOlderCopiesAreDropped) {
    constexpr std::size_t bound = 1024;
    CaptureWorker bounded{base.path().toStdString(), settings, clock, bound, lockWait};
    // At 2048 bytes this copy is twice the bound, yet without a lock it is stored and nothing is
    // logged.
    const std::string large(2 * bound, 'a');
    bounded.enqueue(text(large));
    bounded.waitUntilIdle();
    EXPECT_THAT(entries(), ElementsAre(std::pair<std::string, int>{large, 1}));
    EXPECT_THAT(logs.lines(), IsEmpty());

    WriteLock lock(store.databaseFile());
    const std::string newest(2 * bound, 'd');
    // The two copies of 600 bytes make 1200, more than the 1024 allowed, and the newest with its
    // 2048 leaves no room for either. Both are dropped, which gives the two log lines, and the
    // newest stays although it is over the bound by itself.
    for (const std::string& copy : {std::string(600, 'b'), std::string(600, 'c'), newest})
        bounded.enqueue(text(copy));
    bounded.waitUntilIdle();
    lock.release();
    waitFor([&] { return entries().size() == 2; });
    bounded.waitUntilIdle();
    EXPECT_THAT(entries(), ElementsAre(std::pair<std::string, int>{large, 1},
                                       std::pair<std::string, int>{newest, 1}));
    EXPECT_EQ(logs.count("[CaptureWorker] ERROR: Too many copies are waiting for the locked "
                         "database; the oldest one is dropped."),
              2);
}

// The quick checks of the database that every connection opened from its start on runs, each
// with whether the main thread ran it: a check runs in the store's full open only.
class QuickChecks {
public:
    QuickChecks() {
        // SQLite calls watch and authorize as plain functions, and no object is handed to them, so
        // this static pointer is their only way to the instance. It is set before the registration
        // so that no connection is missed, and it allows one instance at a time.
        watching = this;
        // An automatic extension runs for every connection the process opens from now on, on the
        // thread that opens it. The cast is needed because SQLite declares the parameter as a
        // function without arguments.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watch));
    }
    ~QuickChecks() {
        // Cancelling affects new connections only. One that is still open keeps its authorizer,
        // which is why authorize checks the pointer for null.
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(watch));
        watching = nullptr;
    }
    QuickChecks(const QuickChecks&) = delete;
    QuickChecks& operator=(const QuickChecks&) = delete;

    std::vector<bool> onMainThread() {
        // The worker's thread adds to the list while the test reads it, so the caller gets a copy
        // made under the lock.
        const std::lock_guard lock(mutex);
        return checks;
    }

private:
    static int watch(sqlite3* db, char**, const void*) {
        sqlite3_set_authorizer(db, authorize, nullptr);
        return SQLITE_OK;
    }
    static int authorize(void*, int action, const char* name, const char*, const char*,
                         const char*) {
        if (action == SQLITE_PRAGMA && name && std::string(name) == "quick_check" && watching) {
            const std::lock_guard lock(watching->mutex);
            watching->checks.push_back(QThread::currentThread() ==
                                       QCoreApplication::instance()->thread());
        }
        // Permits everything: the hook only watches, and any other answer would make statements
        // fail or change what they read.
        return SQLITE_OK;
    }

    static inline QuickChecks* watching = nullptr;
    std::mutex mutex;
    std::vector<bool> checks;
};

// The owner hears once that the history is open, after the one full open, which ran on the
// worker's thread; a damaged file was moved aside by then, and the owner hears where to.
TEST(CaptureWorkerOpening, OpensTheHistoryOnItsThreadAndTellsTheOwnerOnceWhereADamagedFileWent) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "a damaged file" : "no file yet");
        QTemporaryDir base;
        const std::string file = ClipboardStore::databaseFileIn(base.path().toStdString());
        if (damaged) {
            // An output stream creates a file but no folders, so the one that holds the database
            // has to be there first.
            std::filesystem::create_directories(base.path().toStdString() + "/Snipwell");
            std::ofstream(file) << "no database at all, only text";
        }
        testing::InMemorySettingsStore settings;
        testing::FakeClock clock{1'700'000'000.0};
        testing::LogCapture logs;
        // Made before the worker so that its first connection is already watched, and destroyed
        // after it. No ClipboardStore is opened in this test, since its own full open would be
        // counted too.
        QuickChecks checks;
        std::vector<std::optional<std::string>> told;
        CaptureWorker worker{base.path().toStdString(), settings, clock};
        worker.onHistoryOpened = [&told](const std::optional<std::string>& movedAside) {
            told.push_back(movedAside);
        };
        worker.waitUntilIdle();
        // The worker is done with opening at this point, but this thread has not turned its event
        // loop since, so the call has to be still waiting.
        EXPECT_TRUE(told.empty()) << "told on the owner's thread, through its event loop";
        const QDeadlineTimer deadline(20'000);
        while (told.empty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Another copy and another turn of the event loop give a second call the chance to arrive
        // before the calls are counted.
        worker.enqueue(text("one copy"));
        worker.waitUntilIdle();
        QCoreApplication::processEvents();

        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].has_value(), damaged);
        if (damaged) {
            EXPECT_TRUE(std::filesystem::exists(*told[0])) << *told[0];
        }
        // A file that is no database at all is moved aside before any check.
        EXPECT_THAT(checks.onMainThread(), Each(false));
        // A new file gets exactly one quick check from the one full open. The damaged file gets
        // none, and neither does the opening that replaces it.
        EXPECT_EQ(checks.onMainThread().size(), damaged ? 0u : 1u);
    }
}

// A history of 300 entries in a data home of its own, closed cleanly by its store, so that the
// next open reads only its schema; the workers of these tests check the whole file as soon as
// they are idle.
class IdleCheckTest : public ::testing::Test {
protected:
    IdleCheckTest() {
        { const ClipboardStore made(home(), settings, clock); }
        sqlite3* db = nullptr;
        sqlite3_open(databaseFile().c_str(), &db);
        // Writes the rows past the store, which is quick and needs no copies. Each content is its
        // number, a space and 200 times "x", so the 300 entries hold about 61 kB and the check has
        // a good number of pages to read. The number also serves as the hash and as both times.
        EXPECT_EQ(sqlite3_exec(db,
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 300) INSERT INTO clipboard_items (content, "
                               "content_hash, preview, first_copied_at, last_copied_at) SELECT "
                               "printf('%d %.*c', i, 200, 'x'), i, '', i, i FROM n",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // This connection has to be gone before the store opens and closes the file once more,
        // since it is the store's close that marks the history as closed cleanly.
        sqlite3_close(db);
        { const ClipboardStore closed(home(), settings, clock, IndexBuilding::ByCaller); }
    }

    std::string home() const { return base.path().toStdString(); }
    std::string databaseFile() const { return ClipboardStore::databaseFileIn(home()); }

    // The zero delay starts the check as soon as the worker has nothing to do, and the pace is
    // called by the check on its own thread. The worker is made here and not in the constructor,
    // so that a test can first damage or replace the file.
    CaptureWorker& startWorker(WholeFileCheck::Pace pace = {}) {
        worker = std::make_unique<CaptureWorker>(
            home(), settings, clock, largestRecordedText, lockWait,
            IdleCheckOptions{std::chrono::milliseconds(0), std::move(pace)});
        return *worker;
    }

    // Once the worker has handled everything posted to it so far.
    bool logged(const std::string& line) {
        // Waiting first means that a line from work already posted is not missed. It also means
        // that a worker has to be started before this is called.
        worker->waitUntilIdle();
        return logs.count(line) > 0;
    }

    void waitFor(const std::function<bool()>& condition) {
        const QDeadlineTimer deadline(20'000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    // Holds the check among its pages (on its thread) until `released` or the check stops.
    WholeFileCheck::Pace holdUntilReleased() {
        return [this](const std::atomic<bool>& stopping) {
            // Tells the test that the check is under way; only after that does a copy or a quit
            // really fall into it.
            checking = true;
            // The limit ends the hold even if the test fails before it releases the check, so that
            // the thread can still be joined.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!released && !stopping && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            // Tells the ways out of the loop apart: true if the check was told to stop, false
            // after a release or when the time ran out.
            sawStop = stopping.load();
        };
    }

    QTemporaryDir base;
    testing::InMemorySettingsStore settings;
    testing::FakeClock clock{1'700'000'000.0};
    testing::LogCapture logs;
    // The three flags are shared by the test and the check's thread, hence atomic. The worker is
    // declared after them and so ends before them, as the pace made above uses them through this
    // fixture.
    std::atomic<bool> checking = false;
    std::atomic<bool> released = false;
    std::atomic<bool> sawStop = false;
    std::unique_ptr<CaptureWorker> worker;
};

constexpr const char* foundSound = "[ClipboardStore] The whole-file check at idle found no damage.";

TEST_F(IdleCheckTest, RotSinceTheCleanCloseIsFoundOnceTheWorkerIsIdleAndTheFileMovedAside) {
    // The damage is done before the worker starts. After a clean close the opening reads only the
    // schema, so it passes, and the index is found damaged by the check at idle.
    ASSERT_TRUE(testing::damageIndexKeepingTime(databaseFile(), "idx_last_copied_at"));
    std::optional<std::string> told;
    startWorker().onDatabaseMovedAside = [&told](const std::string& aside) { told = aside; };
    waitFor([&] { return told.has_value(); });

    // The suffix is the fake clock's fixed 1,700,000,000 seconds written as date and time in UTC,
    // so the name is known beforehand.
    const std::string aside = databaseFile() + ".corrupt-20231114-221320";
    EXPECT_EQ(told, aside);
    EXPECT_TRUE(std::filesystem::exists(aside));
    // The worker has to go on with a new file by itself. The single entry found below shows that
    // the 300 old ones went away with the damaged file.
    worker->enqueue(text("recorded in the new file"));
    worker->waitUntilIdle();
    const ClipboardStore reader(home(), settings, clock, IndexBuilding::ByCaller);
    const auto items = reader.fetchRecent(std::nullopt, 10);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].content, "recorded in the new file");
    EXPECT_THAT(logs.lines(), Contains(::testing::StartsWith(
                                  "[ClipboardStore] ERROR: The whole-file check at idle found the "
                                  "database damaged (quick check: ")));
}

TEST_F(IdleCheckTest, ACopyMadeDuringTheCheckIsRecordedAtOnce) {
    startWorker(holdUntilReleased()).enqueue(text("before the check"));
    waitFor([&] { return checking.load(); });
    ASSERT_TRUE(checking);

    worker->enqueue(text("copied during the check"));
    // Returns although the check is still held, which shows that the check does not occupy the
    // queue in which copies wait.
    worker->waitUntilIdle();
    {
        const ClipboardStore reader(home(), settings, clock, IndexBuilding::ByCaller);
        EXPECT_EQ(reader.fetchRecent(std::nullopt, 1).front().content, "copied during the check");
    }
    EXPECT_FALSE(logged(foundSound)) << "the check is still under way";
    released = true;
    waitFor([&] { return logged(foundSound); });
    // Asked again because waitFor returns in the same way when its time runs out.
    EXPECT_TRUE(logged(foundSound));
}

TEST_F(IdleCheckTest, QuittingDuringTheCheckStopsItAtOnce) {
    startWorker(holdUntilReleased());
    waitFor([&] { return checking.load(); });
    ASSERT_TRUE(checking);
    // The check is not released here, so within the 20 seconds only the stop flag can end the
    // hold.
    worker->finish();
    EXPECT_TRUE(sawStop) << "the check was told to stop, not left to run out";
    EXPECT_THAT(logs.lines(),
                Contains("[ClipboardStore] The whole-file check at idle was stopped at quit."));
    EXPECT_THAT(logs.lines(), ::testing::Not(Contains(foundSound)));
}

TEST_F(IdleCheckTest, TheCheckWaitsUntilTheSearchIndexIsBuilt) {
    // A history from before the search index, closed cleanly by a store that began its build.
    for (const char* suffix : {"", "-wal", "-shm", "-closed"})
        std::filesystem::remove(databaseFile() + suffix);
    sqlite3* db = nullptr;
    sqlite3_open(databaseFile().c_str(), &db);
    // The old table without any search index, with 3000 entries numbered 0 to 2999, enough for the
    // build to be a piece of work of its own.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE clipboard_items ( id INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "content TEXT NOT NULL, content_hash TEXT NOT NULL UNIQUE, preview "
                           "TEXT NOT NULL, copy_count INTEGER NOT NULL DEFAULT 1, first_copied_at "
                           "INTEGER NOT NULL, last_copied_at INTEGER NOT NULL ); WITH RECURSIVE "
                           "n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
                           "INSERT INTO clipboard_items (content, content_hash, preview, "
                           "first_copied_at, last_copied_at) SELECT 'entry ' || i, 'h' || i, '', "
                           "i, i FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    { const ClipboardStore began(home(), settings, clock, IndexBuilding::ByCaller); }
    // Read without a trace when no other connection is open: a reader that closes last leaves
    // the log beside the file, which then is no longer trusted as closed cleanly.
    const auto building = [this](bool alone) {
        sqlite3* reading = nullptr;
        // With immutable=1 SQLite takes no locks and leaves the log alone, which is right only
        // while nobody writes. Once the worker runs, the file is opened as an ordinary reader.
        const std::string uri = "file:" + databaseFile() + (alone ? "?immutable=1" : "");
        sqlite3_open_v2(uri.c_str(), &reading, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        sqlite3_stmt* probe = nullptr;
        sqlite3_prepare_v2(reading, "SELECT lowest FROM clipboard_search_progress", -1, &probe,
                           nullptr);
        const bool found = probe && sqlite3_step(probe) == SQLITE_ROW;
        sqlite3_finalize(probe);
        sqlite3_close(reading);
        return found;
    };
    ASSERT_TRUE(building(true));

    // Starts at -1 for a check that never called its pace; the first call turns it into 1 while
    // the index is being built and 0 after that. The 0 expected at the end therefore proves both
    // that the check ran and that the build was over.
    std::atomic<int> checkedWhileBuilding = -1;
    startWorker([&](const std::atomic<bool>&) {
        if (checkedWhileBuilding < 0)
            checkedWhileBuilding = building(false) ? 1 : 0;
    });
    waitFor([&] { return logged(foundSound); });
    EXPECT_TRUE(logged(foundSound));
    EXPECT_EQ(checkedWhileBuilding, 0);
}

} // namespace
} // namespace snipwell
