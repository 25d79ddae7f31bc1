// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace snipwell {

// The history database as a file: created 0600 before SQLite sees it (its journal and
// write-ahead log take their mode from it), an older version's files tightened, opened without
// following a link, and moved aside when it is not a database or fails its check, so that
// recording goes on in a fresh one instead of failing on every copy. A file this program closed
// cleanly and nobody changed since has only its schema read at the open; any other gets
// SQLite's quick check of every page, which takes most of a second for a large history.
struct OpenedDatabase {
    // The connection, as sqlite3_open_v2 left it (also after a failed open); absent when the
    // file could not even be made.
    sqlite3* db = nullptr;
    bool isOpen = false;
    // True when every page was read at this open and found sound (a new file counts): a check
    // at idle would find nothing more.
    bool checkedWhole = false;
    // Where a damaged file went, when one was moved aside.
    std::optional<std::string> movedAsideTo;
};

// Opens `path`; `now` (seconds since 1970) names a damaged file moved aside
// ("snipwell.sqlite3.corrupt-20261218-183000"). Every failure is logged.
OpenedDatabase openDatabaseFile(const std::string& path, std::int64_t now);

// Marks the file, once its last connection of this process is closed, as closed cleanly as it
// now is, so that the next open trusts it without reading every page. The mark is a small file
// beside it rather than a row inside: it is read before the database is trusted, and taken
// away at the open, so an end that never reaches this (a crash, a kill) leaves none.
void markCleanEnd(const std::string& path);

// Moves a damaged database file and the files SQLite keeps beside it aside, to the first free
// name corruptDatabaseName gives for `now`; where it went, or nothing (logged) when it could not
// be moved. Nothing is ever deleted.
std::optional<std::string> moveDamagedDatabase(const std::string& path, std::int64_t now);

// The reason SQLite's quick check gives, on one line as the log wants it: "quick check: " and
// its findings (which it puts on lines of their own), apart by "; ".
std::string quickCheckReason(const std::string& verdict);

// The name a damaged database file is moved to at that time, before any counter that keeps it
// from taking an existing name.
std::string corruptDatabaseName(const std::string& path, std::int64_t now);

} // namespace snipwell
