// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Private to the store's own .cpp files and to the sync merge's side of the history
// (sync/StoreSyncedHistory.cpp): the SQLite statement handle and the few helpers that every
// store file uses. Nothing else includes this header.

#include "store/LockWait.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace snipwell {

// One prepared statement, finalized when it goes out of scope.
class Statement final {
public:
    Statement(sqlite3* db, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        result = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
        handle.reset(raw);
    }
    bool prepared() const { return result == SQLITE_OK && handle; }

    // Bound with its byte length, so a text holding a NUL byte is stored whole.
    void bindText(int index, const std::string& text) {
        sqlite3_bind_text64(handle.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
    }
    // Bound without a copy, for a long text: it must stay alive and unchanged until the step.
    // Without a NUL inside it is bound as the terminated string it is: SQLite, told only a
    // length, would make a terminated copy of it for each trigger that reads it.
    void bindTextInPlace(int index, const std::string& text) {
        if (text.size() <= INT_MAX && text.find('\0') == std::string::npos) {
            sqlite3_bind_text(handle.get(), index, text.c_str(), -1, SQLITE_STATIC);
            return;
        }
        sqlite3_bind_text64(handle.get(), index, text.data(), text.size(), SQLITE_STATIC,
                            SQLITE_UTF8);
    }
    void bindInt64(int index, std::int64_t value) {
        sqlite3_bind_int64(handle.get(), index, value);
    }
    void bindInt(int index, int value) { sqlite3_bind_int(handle.get(), index, value); }
    void bindNull(int index) { sqlite3_bind_null(handle.get(), index); }
    int step() { return sqlite3_step(handle.get()); }
    // Ready to run again; the bound values stay.
    void reset() { sqlite3_reset(handle.get()); }

    std::string text(int column) const {
        const auto* bytes = sqlite3_column_text(handle.get(), column);
        if (!bytes)
            return {};
        return std::string(reinterpret_cast<const char*>(bytes),
                           static_cast<std::size_t>(sqlite3_column_bytes(handle.get(), column)));
    }
    std::int64_t int64(int column) const { return sqlite3_column_int64(handle.get(), column); }
    int int32(int column) const { return sqlite3_column_int(handle.get(), column); }
    bool isNull(int column) const {
        return sqlite3_column_type(handle.get(), column) == SQLITE_NULL;
    }

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> handle;
    int result = SQLITE_ERROR;
};

inline std::string errorMessage(sqlite3* db) {
    const char* message = sqlite3_errmsg(db);
    return message ? message : "Unknown error";
}

inline constexpr int lockWaitMilliseconds = static_cast<int>(defaultLockWait.count());

// Whether a statement failed only because another connection held the lock it needed, past the
// connection's busy wait: the same statement can succeed later.
inline bool isLockTaken(int result) {
    return (result & 0xff) == SQLITE_BUSY || (result & 0xff) == SQLITE_LOCKED;
}

// The first column of the first row as a number; nothing when there is no row, it is null or
// the statement fails.
inline std::optional<std::int64_t> singleNumber(sqlite3* db, const std::string& sql,
                                                std::optional<std::int64_t> parameter = {}) {
    Statement statement(db, sql.c_str());
    if (!statement.prepared())
        return std::nullopt;
    if (parameter)
        statement.bindInt64(1, *parameter);
    if (statement.step() != SQLITE_ROW || statement.isNull(0))
        return std::nullopt;
    return statement.int64(0);
}

// Runs one or more statements; the error text of a failure ("unknown" when SQLite gives none).
inline std::optional<std::string> execute(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return std::nullopt;
    std::string text = error ? error : "unknown";
    sqlite3_free(error);
    return text;
}

} // namespace snipwell
