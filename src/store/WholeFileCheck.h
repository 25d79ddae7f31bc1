// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace snipwell {

// What a check of every page of the database file found.
struct WholeFileVerdict {
    enum class Outcome {
        // Every page was read and is sound.
        Sound,
        // SQLite's quick check names damage; `reason` says which.
        Damaged,
        // Stopped before its end, by the destruction of the check.
        Stopped,
        // The file could not be read (not opened, busy, an input error); `reason` says why.
        NotMade,
    };
    Outcome outcome = Outcome::NotMade;
    std::string reason;
};

// Reads every page of a history database file (SQLite's quick check) on a thread of its own at
// the least CPU and disk priority there is, over a read-only connection of its own: it never
// takes a write lock, so copies are recorded meanwhile, and it reads the file as the last
// commit before it began left it. It is not the store's open check, which runs before the
// history is used. Destruction stops a check under way at once and waits for its thread.
class WholeFileCheck final {
public:
    // Called once, on the check's thread, with what it found (Stopped after a destruction).
    using Finished = std::function<void(const WholeFileVerdict&)>;
    // For tests: called on the check's thread again and again while pages are read; `stopping`
    // tells when the check is being destroyed.
    using Pace = std::function<void(const std::atomic<bool>& stopping)>;

    WholeFileCheck(std::string databaseFile, Finished finished, Pace pace = {});
    ~WholeFileCheck();
    WholeFileCheck(const WholeFileCheck&) = delete;
    WholeFileCheck& operator=(const WholeFileCheck&) = delete;

    // The check that SQLite's quick check of an open connection makes, without the thread.
    static WholeFileVerdict check(sqlite3* db);

private:
    void run();
    static int progress(void* self);

    const std::string databaseFile;
    const Finished finished;
    const Pace pace;
    std::atomic<bool> stopping = false;
    // Guards `db` for the destructor's interrupt.
    std::mutex mutex;
    sqlite3* db = nullptr;
    std::thread thread;
};

} // namespace snipwell
