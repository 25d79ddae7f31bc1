// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Private to the store's own .cpp files: the copy sequence, a number each entry takes anew,
// one above every other entry's, at each copy, re-copy and copy back. Times are whole seconds;
// the sequence orders what was copied within one second, and keys the entry in the search
// index, whose postings it keeps close together.

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace snipwell {

// The number a copy made now takes, as an SQL expression.
constexpr const char* nextCopySequence =
    "(SELECT coalesce(MAX(copy_seq), 0) + 1 FROM clipboard_items)";

// The order of every listing: newest time first, then the latest copy of that second. An entry
// not numbered yet (see below) lists after the numbered ones of its second, and among its like
// the one added last first: where its number, once given, puts it.
constexpr const char* listingOrder = "last_copied_at DESC, copy_seq DESC, id DESC";
// The same order the other way round, for retention.
constexpr const char* oldestFirst = "last_copied_at ASC, copy_seq ASC, id ASC";

// Adds the column to a database made before it; its entries take their numbers when the
// search index is made. A failure is logged.
void migrateAddCopySequence(sqlite3* db);

// SQL that numbers every entry 1, 2, … in the order of its time, then its number, then its id,
// with the unique index on the number; for inside a transaction, without the index's triggers.
std::string renumberCopySequences();

// The entries of a history from before the numbers take theirs in the background, in the order
// of the listings from the newest, in batches (numberNextEntries), so that opening it takes no
// longer than opening any other. The newest takes at once the number of the entries there are;
// every copy made meanwhile takes one above it, and the others the numbers below it, counting
// down. The progress is clipboard_copy_numbering: the number the next entry takes, and the time
// and id of the last entry numbered.
//
// Starts the numbering of a table none of whose entries has a number; in the caller's
// transaction, before the index's triggers are made.
std::optional<std::string> startNumbering(sqlite3* db);
// Whether entries remain to be numbered.
bool isNumberingCopies(sqlite3* db);
// How many entries have no number yet.
std::int64_t entriesNotYetNumbered(sqlite3* db);

struct NumberingStep {
    std::int64_t numbered = 0;
    // No entry is left to number: the progress is gone.
    bool done = false;
};

// Numbers the next `entries` entries, in the caller's transaction; the error text on failure.
std::optional<std::string> numberNextEntries(sqlite3* db, std::int64_t entries,
                                             NumberingStep& step);

} // namespace snipwell
