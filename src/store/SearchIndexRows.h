// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Private to the store's own .cpp files: the SQL expressions by which the triggers and the
// build of the search index read a row of clipboard_items, and the statements that add it to
// both indexes (the trigrams' and the boundaries') and take it out again. `row` is "new",
// "old" or the table itself.

#include <string>

namespace snipwell {

// The texts the trigram index holds of the row, as its two columns.
std::string indexedTexts(const std::string& row);
// The key the row is indexed under (see SearchIndex.h).
std::string recencyKey(const std::string& row);
// True for a row the key can order.
std::string hasRecencyKey(const std::string& row);
// True for a row clipboard_search_unindexed lists: too long for the index, or without a key.
std::string listedApart(const std::string& row);
// True for a keyed row out of the order of the keys.
std::string outOfOrder(const std::string& row);

// The statements, each ended by "; ", that index the row in both indexes where `condition`
// holds, and that take it out of both where it holds.
std::string addToIndexes(const std::string& row, const std::string& condition);
std::string removeFromIndexes(const std::string& row, const std::string& condition);

} // namespace snipwell
