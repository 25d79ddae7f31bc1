// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SearchIndexRows.h"

#include "store/SearchIndex.h"
#include "store/WordBoundaries.h"

namespace snipwell {

static_assert(indexedContentCharacters == 1048576, "the expressions spell the prefix out");

// A contentless index forgets an entry only when given the very texts it indexed, so every
// trigger indexes and unindexes an entry by the same expressions. Each text ends in two
// U+0001, so that every character and pair of characters begins a trigram: the terms that
// begin with one or two characters find every entry holding them. The text read in an image
// follows its preview, when there is one: an entry without it is indexed as before that text
// was kept. `row` is "new", "old" or the table itself.
std::string indexedTexts(const std::string& row) {
    return "substr(" + row + ".content, 1, 1048576) || char(1, 1), " + row +
           ".preview || char(1, 1) || coalesce(" + row + ".image_text || char(1, 1), '')";
}

// An entry is indexed under its copy sequence (see SearchIndex.h).
std::string recencyKey(const std::string& row) {
    return row + ".copy_seq";
}

// The "+" keeps SQLite from taking the bounds of the number for the range to read, when the
// batch of the build gives the range of ids. A time outside the range is one the key cannot
// follow.
std::string hasRecencyKey(const std::string& row) {
    return "typeof(+" + row + ".copy_seq) = 'integer' AND +" + row + ".copy_seq >= 1 AND typeof(" +
           row + ".last_copied_at) = 'integer' AND " + row +
           ".last_copied_at BETWEEN 0 AND 8589934591";
}

// The entries the side table lists: too long for the index, or without a recency key.
std::string listedApart(const std::string& row) {
    return "(length(" + row + ".content) > 1048576 OR NOT (" + hasRecencyKey(row) + "))";
}

// An entry given a time older than another entry's, or a number below another's (a clock set
// back, another program's write), is out of the order of the keys: it is listed in
// clipboard_search_unordered until it is copied again. Every other keyed entry comes in the
// order of the listings in the order of its key.
std::string outOfOrder(const std::string& row) {
    return "(" + hasRecencyKey(row) + ") AND (" + row +
           ".last_copied_at < (SELECT MAX(last_copied_at) FROM clipboard_items WHERE "
           "last_copied_at BETWEEN 0 AND 8589934591) OR " +
           row + ".copy_seq < (SELECT MAX(copy_seq) FROM clipboard_items))";
}

std::string addToIndexes(const std::string& row, const std::string& condition) {
    return "INSERT INTO clipboard_search(rowid, content, preview) SELECT " + recencyKey(row) +
           ", " + indexedTexts(row) + " WHERE " + condition +
           "; INSERT INTO clipboard_search_boundaries(rowid, around) SELECT " + recencyKey(row) +
           ", " + boundaryTerms(row) + " WHERE " + condition + "; ";
}

std::string removeFromIndexes(const std::string& row, const std::string& condition) {
    return "INSERT INTO clipboard_search(clipboard_search, rowid, content, preview) SELECT "
           "'delete', " +
           recencyKey(row) + ", " + indexedTexts(row) + " WHERE " + condition +
           "; INSERT INTO clipboard_search_boundaries(clipboard_search_boundaries, rowid, "
           "around) SELECT 'delete', " +
           recencyKey(row) + ", " + boundaryTerms(row) + " WHERE " + condition + "; ";
}

} // namespace snipwell
