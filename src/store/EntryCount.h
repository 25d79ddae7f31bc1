// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How many entries are not pinned, as the count limit reads it at every capture without
// counting a long history each time (a third of a second at a million entries).

#include <cstdint>
#include <optional>

struct sqlite3;

namespace snipwell {

// Drops the count table and triggers an older version kept (another program's INSERT OR
// REPLACE skewed them: its deletions fire no triggers) and adds the index of the entries that
// are not pinned, which the count and the count limit read. A failure is logged; the count is
// then counted from the table without the index.
void migrateEntryCount(sqlite3* db);

// How many entries the history keeps, pinned or not, and how many of them are pinned; 0 when
// the count fails.
std::int64_t countEntries(sqlite3* db);
std::int64_t countPinned(sqlite3* db);

// The count of one connection: counted from the table, then moved by the connection's own
// inserts and deletes for as long as no other connection has written to the database (SQLite's
// data_version); after another's write it is counted again. No writer can skew it, since what
// another writes is never taken on trust.
class UnpinnedCount final {
public:
    // The number of entries that are not pinned; nothing when it cannot be read.
    std::optional<std::int64_t> read(sqlite3* db);
    // This connection inserted (positive) or deleted (negative) that many unpinned entries.
    void changedBy(std::int64_t entries);
    // This connection made a change whose effect on the count is not worked out.
    void forget() { count.reset(); }

private:
    std::optional<std::int64_t> count;
    std::int64_t countedAtVersion = 0;
};

} // namespace snipwell
