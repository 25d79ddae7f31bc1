// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Private to the store's own .cpp files: the copy sequence, a number each entry takes anew,
// one above every other entry's, at each copy, re-copy and copy back. Times are whole seconds;
// the sequence orders what was copied within one second, and keys the entry in the search
// index, whose postings it keeps close together.

#include <optional>
#include <string>

struct sqlite3;

namespace snipwell {

// The number a copy made now takes, as an SQL expression.
constexpr const char* nextCopySequence =
    "(SELECT coalesce(MAX(copy_seq), 0) + 1 FROM clipboard_items)";

// The order of every listing: newest time first, then the latest copy of that second.
constexpr const char* listingOrder = "last_copied_at DESC, copy_seq DESC";

// Adds the column to a database made before it; its entries take their numbers when the
// search index is made (renumberCopySequences). A failure is logged.
void migrateAddCopySequence(sqlite3* db);

// SQL that numbers every entry 1, 2, … in the order of its time, then its number, then its id,
// with the unique index on the number; for inside a transaction, without the index's triggers.
std::string renumberCopySequences();

} // namespace snipwell
