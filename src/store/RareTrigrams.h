// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Private to the store's own .cpp files: the choice of the trigrams a search asks the index
// for. The index keeps no positions, so a phrase of common words is a set of trigrams each in
// half the entries; asking for all of them reads every posting list, while their rarest few
// narrow the candidates as much for a fraction of that.

#include <string>

struct sqlite3;

namespace snipwell {

struct SearchTerms;

// How many of a text's trigrams the index is asked for, when it has more.
constexpr std::size_t chosenTrigrams = 4;

// The FTS5 query of the rarest chosenTrigrams trigrams of the terms, joined by AND: each is
// judged by how far back its newest postings reach (a rare one reaches further for as many
// entries). The terms' own index query when they have no more trigrams than that, or when the
// index cannot be read.
std::string rarestTrigramsQuery(sqlite3* db, const SearchTerms& terms);

} // namespace snipwell
