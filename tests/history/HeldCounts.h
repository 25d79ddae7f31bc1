// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <string_view>

namespace snipwell::testing {

// Holds every count of the entries, on any connection opened while it lives, until released:
// a count of a large history after a cold start, which reads a whole index for a long while.
class HeldCounts {
public:
    HeldCounts() {
        held = true;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watch));
    }
    ~HeldCounts() {
        release();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(watch));
    }
    HeldCounts(const HeldCounts&) = delete;
    HeldCounts& operator=(const HeldCounts&) = delete;
    void release() {
        const std::lock_guard lock(mutex);
        held = false;
        changed.notify_all();
    }
    static bool holding() {
        const std::lock_guard lock(mutex);
        return waiting > 0;
    }

private:
    static int watch(sqlite3* db, char**, const void*) {
        sqlite3_progress_handler(db, 1, progress, db);
        return SQLITE_OK;
    }
    // Between the steps of every statement; the count itself is a single step.
    static int progress(void* context) {
        auto* db = static_cast<sqlite3*>(context);
        for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
            const char* sql = sqlite3_sql(s);
            if (!sqlite3_stmt_busy(s) || !sql ||
                std::string_view(sql) != "SELECT COUNT(*) FROM clipboard_items")
                continue;
            std::unique_lock lock(mutex);
            ++waiting;
            changed.wait(lock, [] { return !held; });
            --waiting;
            break;
        }
        return 0;
    }
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline bool held = true;
    static inline int waiting = 0;
};

} // namespace snipwell::testing
