// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Private to the store's own .cpp files: the second index of the search, of what stands on
// each side of every space of a text. The trigram index keeps no positions, so a phrase of
// common words is in few entries while each of its trigrams is in most; the last two
// characters of a word and the first two of the next ("it am" of "sit amet") are in far fewer,
// and a phrase fixes most of its own. Kept by the same triggers as the trigram index, in plain
// SQL, so that every writer of the file keeps it right too.

#include "store/SearchTerms.h"

#include <string>
#include <vector>

struct sqlite3;

namespace snipwell {

// The FTS5 table of the boundaries, keyed as the trigram index is.
constexpr const char* boundaryTable = "clipboard_search_boundaries";

// Characters of each text whose boundaries are indexed. A longer text is indexed under
// longTextTerm too, which every query of the boundaries asks for beside its own terms.
constexpr int boundaryIndexedCharacters = 1 << 15;
constexpr const char* longTextTerm = "\"long\"";

// The boundary table's schema: contentless, without positions, its terms the code points of
// each boundary's characters.
std::string boundaryTableSchema();

// The SQL expression of the terms of a row's content, preview and image text; `row` is "new",
// "old" or the table itself. The same for the same row whenever it is computed, as a
// contentless index needs to take the row out again.
std::string boundaryTerms(const std::string& row);

// The terms (as FTS5 strings) of the boundaries of a search text that every entry holding the
// text has: those whose pieces are whole words or at least two characters long. Computed by
// the same SQL functions as the row's; empty when none is, or on an error.
std::vector<std::string> fixedBoundaryTerms(sqlite3* db, const std::vector<Boundary>& boundaries);

} // namespace snipwell
