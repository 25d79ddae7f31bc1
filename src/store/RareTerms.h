// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Private to the store's own .cpp files: the choice of the index a search asks, and of the
// terms it asks that index for. The trigram index keeps no positions, so a phrase of common
// words is a set of trigrams each in half the entries; asking for all of them reads every
// posting list, while their rarest few narrow the candidates as much for a fraction of that.
// The boundaries of its words (WordBoundaries.h) narrow such a phrase much further.

#include <string>

struct sqlite3;

namespace snipwell {

struct SearchTerms;

// How many of a text's trigrams, or of its boundaries, the index is asked for, when it has
// more.
constexpr std::size_t chosenTrigrams = 4;

// An FTS5 query and the table it is for; every entry the search finds in that index matches
// it.
struct IndexQuery {
    const char* table = nullptr;
    std::string match;
};

// The query of the rarest chosenTrigrams trigrams of the terms, joined by AND: each is judged
// by how far back its newest postings reach (a rare one reaches further for as many entries);
// the terms' own index query when they have no more trigrams than that, or when the index
// cannot be read. When the text fixes boundaries of its words that are together rarer than
// its rarest trigram, the query of the rarest of those instead, or of the long texts.
IndexQuery rarestTermsQuery(sqlite3* db, const SearchTerms& terms);

} // namespace snipwell
