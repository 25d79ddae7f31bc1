// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Private to the store's own .cpp files: listing and search over one connection to the history
// database, shared by the store's own connection and by a reader's connection of its own.

#include "store/ClipboardItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace snipwell {

// Reads the database file through SQLite's own page cache, not a map of it: every mapped page a
// search touches counts as the program's resident memory for as long as it stays mapped
// (hundreds of MiB over a large history). Unmapped, a listing whose newest text has many
// megabytes follows that text's chain of pages by reads, about 10 ms for 50 MB.
constexpr const char* mapDatabaseStatement = "PRAGMA mmap_size = 0";

// Bytes of a text entry's content that a listing loads: more than a card ever draws.
constexpr std::size_t listedContentBytes = std::size_t{32} * 1024;

// At most `limit` entries, newest first, filtered by `searchQuery` unless it is absent or
// blank. Exactly what the plain LIKE statement returns, in its order (ties newest id first):
// the trigram index and a quick pre-check only narrow the rows the LIKE looks at. A text
// entry's content is cut to its first listedContentBytes (hasFullContent false); its
// character count is computed once when missing and kept when the connection may write.
// Empty after a logged "Query failed: " line, or when the connection was interrupted (which
// logs nothing).
std::vector<ClipboardItem> fetchHistory(sqlite3* db, const std::optional<std::string>& searchQuery,
                                        long limit);

// The whole content of one entry; nothing when there is no such entry.
std::optional<std::string> readFullContent(sqlite3* db, std::int64_t id);

} // namespace snipwell
