// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/RareTerms.h"

#include "store/SearchTerms.h"
#include "store/Statement.h"
#include "store/WordBoundaries.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

namespace snipwell {

namespace {

constexpr const char* trigramTable = "clipboard_search";

// The newest postings read of each term: enough to tell a term in one entry of a hundred from
// one in every other entry, few enough to cost well under a millisecond.
constexpr int probedPostings = 200;

using Reach = std::vector<std::pair<std::int64_t, const std::string*>>;

// The key of each term's probedPostings-th newest posting, rarest (lowest) first; a term with
// fewer postings is rarer than any. Nothing when the index cannot be read.
std::optional<Reach> reachOf(sqlite3* db, const char* table,
                             const std::vector<std::string>& terms) {
    const std::string sql = std::string("SELECT rowid FROM ") + table + " WHERE " + table +
                            " MATCH ? ORDER BY rowid DESC LIMIT 1 OFFSET ?";
    Statement probe(db, sql.c_str());
    if (!probe.prepared())
        return std::nullopt;
    Reach reach;
    for (const std::string& term : terms) {
        probe.bindText(1, term);
        probe.bindInt(2, probedPostings - 1);
        const int result = probe.step();
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            return std::nullopt;
        reach.emplace_back(result == SQLITE_ROW ? probe.int64(0) : INT64_MIN, &term);
        probe.reset();
    }
    std::stable_sort(reach.begin(), reach.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return reach;
}

std::string allOf(const Reach& reach) {
    std::string query;
    for (std::size_t i = 0; i < chosenTrigrams && i < reach.size(); ++i)
        query += (query.empty() ? "" : " AND ") + *reach[i].second;
    return query;
}

// The share of the newest entries that hold a term of this reach, as far as the probe tells.
double share(std::int64_t reach, std::int64_t newest) {
    if (reach == INT64_MIN)
        return 0;
    return std::min(1.0, probedPostings / static_cast<double>(std::max<std::int64_t>(
                                              newest - reach + 1, probedPostings)));
}

std::int64_t newestKey(sqlite3* db) {
    Statement newest(db, "SELECT MAX(copy_seq) FROM clipboard_items");
    return newest.prepared() && newest.step() == SQLITE_ROW ? newest.int64(0) : 0;
}

// The boundaries' query when they narrow more than the rarest trigram alone does: the shares
// of boundaries are taken as independent, those of a phrase's trigrams are not (the trigrams of
// one word stand together).
std::optional<std::string> boundaryQuery(sqlite3* db, const SearchTerms& terms,
                                         const std::optional<Reach>& trigrams) {
    if (terms.boundaries.empty())
        return std::nullopt;
    const auto boundaries = fixedBoundaryTerms(db, terms.boundaries);
    const auto reach = boundaries.empty() ? std::nullopt : reachOf(db, boundaryTable, boundaries);
    if (!reach || !trigrams)
        return std::nullopt;
    const std::int64_t newest = newestKey(db);
    double together = 1;
    for (std::size_t i = 0; i < chosenTrigrams && i < reach->size(); ++i)
        together *= share((*reach)[i].first, newest);
    if (together > share(trigrams->front().first, newest))
        return std::nullopt;
    return "(" + allOf(*reach) + ") OR " + longTextTerm;
}

} // namespace

IndexQuery rarestTermsQuery(sqlite3* db, const SearchTerms& terms) {
    const bool fewTrigrams = terms.trigrams.size() <= chosenTrigrams;
    if (fewTrigrams && terms.boundaries.empty())
        return {trigramTable, terms.indexQuery};
    const auto trigrams =
        terms.trigrams.empty() ? std::nullopt : reachOf(db, trigramTable, terms.trigrams);
    if (auto query = boundaryQuery(db, terms, trigrams))
        return {boundaryTable, *query};
    if (fewTrigrams || !trigrams)
        return {trigramTable, terms.indexQuery};
    return {trigramTable, allOf(*trigrams)};
}

} // namespace snipwell
