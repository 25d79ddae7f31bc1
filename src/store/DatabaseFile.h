// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace snipwell {

// The history database as a file: created 0600 before SQLite sees it (its journal and
// write-ahead log take their mode from it), an older version's files tightened, opened without
// following a link, and moved aside when it is not a database or fails its quick check, so
// that recording goes on in a fresh one instead of failing on every copy.
struct OpenedDatabase {
    // The connection, as sqlite3_open_v2 left it (also after a failed open); absent when the
    // file could not even be made.
    sqlite3* db = nullptr;
    bool isOpen = false;
    // Where a damaged file went, when one was moved aside.
    std::optional<std::string> movedAsideTo;
};

// Opens `path`; `now` (seconds since 1970) names a damaged file moved aside
// ("snipwell.sqlite3.corrupt-20261218-183000"). Every failure is logged.
OpenedDatabase openDatabaseFile(const std::string& path, std::int64_t now);

// The name a damaged database file is moved to at that time, before any counter that keeps it
// from taking an existing name.
std::string corruptDatabaseName(const std::string& path, std::int64_t now);

} // namespace snipwell
