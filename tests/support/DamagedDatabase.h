// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

namespace snipwell::testing {

// Overwrites the first page of the index `index` of a database file that no connection holds
// open with bytes no page of SQLite's starts with, and gives the file back its time of change,
// as a disk's bit rot would after the program closed it cleanly: its size and time are what
// the mark of the clean close names, so the next open trusts it. False when the index has no
// page in the file.
inline bool damageIndexKeepingTime(const std::string& file, const std::string& index) {
    // Immutable: the read leaves no log or shared-memory file, and changes nothing.
    sqlite3* db = nullptr;
    const std::string uri = "file:" + file + "?immutable=1";
    sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                       "sqlite_master WHERE type = 'index' AND name = ?",
                       -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, index.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(statement) == SQLITE_ROW;
    const sqlite3_int64 page = found ? sqlite3_column_int64(statement, 0) : 0;
    const sqlite3_int64 pageSize = found ? sqlite3_column_int64(statement, 1) : 0;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    struct stat before {};
    if (page < 2 || ::stat(file.c_str(), &before) != 0)
        return false;
    {
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>((page - 1) * pageSize));
        out << std::string(static_cast<std::size_t>(pageSize), '\xff');
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

} // namespace snipwell::testing
