// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/RareTrigrams.h"

#include "store/SearchTerms.h"
#include "store/Statement.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace snipwell {

namespace {

// The newest postings read of each trigram: enough to tell a trigram in one entry of a hundred
// from one in every other entry, few enough to cost well under a millisecond.
constexpr int probedPostings = 200;

} // namespace

std::string rarestTrigramsQuery(sqlite3* db, const SearchTerms& terms) {
    if (terms.trigrams.size() <= chosenTrigrams)
        return terms.indexQuery;
    Statement probe(db, "SELECT rowid FROM clipboard_search WHERE clipboard_search MATCH ? ORDER "
                        "BY rowid DESC LIMIT 1 OFFSET ?");
    if (!probe.prepared())
        return terms.indexQuery;
    // The key of a trigram's probedPostings-th newest posting: the lower, the rarer it is among
    // the newest entries; a trigram with fewer postings is rarer than any.
    std::vector<std::pair<std::int64_t, const std::string*>> reach;
    for (const std::string& trigram : terms.trigrams) {
        probe.bindText(1, trigram);
        probe.bindInt(2, probedPostings - 1);
        const int result = probe.step();
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            return terms.indexQuery;
        reach.emplace_back(result == SQLITE_ROW ? probe.int64(0) : INT64_MIN, &trigram);
        probe.reset();
    }
    std::stable_sort(reach.begin(), reach.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string query;
    for (std::size_t i = 0; i < chosenTrigrams; ++i)
        query += (query.empty() ? "" : " AND ") + *reach[i].second;
    return query;
}

} // namespace snipwell
