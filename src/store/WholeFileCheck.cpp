// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/WholeFileCheck.h"

#include "Utils/Log.h"
#include "platform/system/IdlePriority.h"
#include "store/DatabaseFile.h"
#include "store/Statement.h"

namespace snipwell {

namespace {

// Runs SQLite's quick check over a database file on a background thread and hands one verdict to a
// callback. The constructor starts the thread, which opens its own connection, publishes it in
// `db` under the mutex for the length of the check and withdraws it before closing. A stop arrives
// two ways: through the `stopping` flag, which the progress handler polls, and through the
// destructor's interrupt of the published connection.
constexpr Log log("ClipboardStore");

// How many of SQLite's steps pass between two looks at whether the check is stopping: a small
// part of a millisecond.
constexpr int stepsBetweenLooks = 100;

// A reader never waits long for a lock: the check is tried again at the next start.
constexpr int readerLockWaitMilliseconds = 100;

// Reads the connection's latest error, so it must be called before anything else uses that
// connection.
WholeFileVerdict failed(sqlite3* db) {
    const int code = sqlite3_errcode(db);
    if (code == SQLITE_INTERRUPT)
        return {WholeFileVerdict::Outcome::Stopped, {}};
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
        return {WholeFileVerdict::Outcome::Damaged, errorMessage(db)};
    return {WholeFileVerdict::Outcome::NotMade, errorMessage(db)};
}

} // namespace

WholeFileCheck::WholeFileCheck(std::string databaseFile, Finished finished, Pace pace)
    : databaseFile(std::move(databaseFile)), finished(std::move(finished)), pace(std::move(pace)) {
    // Started in the body, once every member that run() uses is initialized.
    thread = std::thread([this] { run(); });
}

WholeFileCheck::~WholeFileCheck() {
    // Set before the lock is taken: if `db` is not published yet, run() sees the flag right after
    // publishing it.
    stopping = true;
    {
        const std::lock_guard lock(mutex);
        if (db)
            sqlite3_interrupt(db);
    }
    thread.join();
}

WholeFileVerdict WholeFileCheck::check(sqlite3* db) {
    Statement check(db, "PRAGMA quick_check");
    if (!check.prepared() || check.step() != SQLITE_ROW)
        return failed(db);
    const std::string verdict = check.text(0);
    if (verdict == "ok")
        return {WholeFileVerdict::Outcome::Sound, {}};
    return {WholeFileVerdict::Outcome::Damaged, quickCheckReason(verdict)};
}

void WholeFileCheck::run() {
    if (const std::string failures = enterIdleThreadPriority(); !failures.empty())
        log.info("The check of the whole database runs at a higher priority than idle: " +
                 failures);
    sqlite3* opened = nullptr;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW;
    WholeFileVerdict verdict;
    if (sqlite3_open_v2(databaseFile.c_str(), &opened, flags, nullptr) != SQLITE_OK) {
        verdict = {WholeFileVerdict::Outcome::NotMade, errorMessage(opened)};
    } else {
        sqlite3_busy_timeout(opened, readerLockWaitMilliseconds);
        sqlite3_progress_handler(opened, stepsBetweenLooks, &WholeFileCheck::progress, this);
        {
            const std::lock_guard lock(mutex);
            db = opened;
        }
        verdict =
            stopping ? WholeFileVerdict{WholeFileVerdict::Outcome::Stopped, {}} : check(opened);
        const std::lock_guard lock(mutex);
        // Cleared under the lock before the close, so the destructor cannot interrupt a closed
        // connection.
        db = nullptr;
    }
    // A failed open can leave a handle too, so both paths close it.
    sqlite3_close(opened);
    if (finished)
        finished(verdict);
}

int WholeFileCheck::progress(void* self) {
    auto& check = *static_cast<WholeFileCheck*>(self);
    if (check.pace)
        check.pace(check.stopping);
    // A nonzero value makes SQLite abandon the statement with SQLITE_INTERRUPT, which failed()
    // turns into Stopped.
    return check.stopping ? 1 : 0;
}

} // namespace snipwell
