// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Private to the store's own .cpp files: the trigram index that narrows a search to the
// entries that can match, and beside it the index of the boundaries of words
// (WordBoundaries.h), kept in step with clipboard_items by triggers, so that every writer of
// the file (a second connection, the sqlite3 shell) keeps them right.

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace snipwell {

// Characters of a content that go into the index. A longer text is indexed by this prefix and
// listed in clipboard_search_unindexed, so a search still looks at the whole of it.
constexpr int indexedContentCharacters = 1 << 20;

// Each entry is indexed under its copy sequence (CopySequence.h), so that the index gives its
// candidates in the order of the search's result (newest first, ties the latest copy first)
// and a search stops after as many matches as it shows; the numbers of the entries that hold a
// trigram lie close together, so the index stays small. Entries without a number, or with a
// time the key cannot follow (integer times from 0 below 2^33), are listed in
// clipboard_search_unindexed instead; those out of the order of the keys in
// clipboard_search_unordered.

// The SQL function the search statements use for a quick pre-check:
// snipwell_contains(text, needle), false only when the text cannot match a LIKE pattern holding
// `needle` (SearchTerms.h, mayHoldRun).
void registerSearchFunctions(sqlite3* db);

// Whether the triggers index every change, or only those of the entries already indexed while
// the entries from before the index are indexed; while they are numbered first (a history from
// before the copy numbers, CopySequence.h), the triggers pass over the numbering's own updates.
enum class IndexState { Built, Building, Numbering };

// Creates the index, its side table, the triggers and the indexes on source_app and
// content_type, in one short transaction. The entries of a database made before the index are
// left to indexEntriesFromBefore(), and so are their numbers when they have none. A failure is
// logged and leaves the database as it was.
void migrateAddSearchIndex(sqlite3* db);

// While entries from before the index remain to be indexed: the lowest id indexed so far. Every
// entry with a lower id is not in the index, and is a candidate of every search.
std::optional<std::int64_t> unindexedBelow(sqlite3* db);
// Whether the build has work left: entries to index, or the segments it left to merge.
bool isSearchIndexBuilding(sqlite3* db);
// How many entries remain to be indexed; 0 when all are.
std::int64_t entriesNotYetIndexed(sqlite3* db);

struct IndexBatch {
    enum class Status { More, Done, Failed };
    Status status = Status::Done;
    std::int64_t indexed = 0;
    std::string error;
    // SQLite's result code of the failure.
    int code = 0;
    std::int64_t numbered = 0;
};

// While entries remain to be numbered, numbers the next `entries` of them (the index files
// entries under their numbers, so it waits for them); then indexes the newest `entries` of
// those not yet indexed, in one transaction of its own; once all are, merges a part of the
// index's segments; once none are left to merge, ends the build (Done). Failed (with SQLite's
// error text) changes nothing.
IndexBatch indexEntriesFromBefore(sqlite3* db, std::int64_t entries);

// Removes every entry and clears the index, in one transaction; the error text on failure.
std::optional<std::string> deleteAllEntries(sqlite3* db);

} // namespace snipwell
