#pragma once

// Private to the store's own .cpp files: the trigram index that narrows a search to the
// entries that can match, kept in step with clipboard_items by triggers, so that every writer
// of the file (a second connection, the sqlite3 shell) keeps it right.

#include <optional>
#include <string>

struct sqlite3;

namespace snipwell {

// Characters of a content that go into the index. A longer text is indexed by this prefix and
// listed in clipboard_search_unindexed, so a search still looks at the whole of it.
constexpr int indexedContentCharacters = 1 << 20;

// The SQL function the search statements use for a quick pre-check:
// snipwell_contains(text, needle), true when `needle` occurs with ASCII letters in either case.
void registerSearchFunctions(sqlite3* db);

// Creates the index, its side table, the triggers and the indexes on source_app and
// content_type. A database made before the index gets every entry indexed in one transaction,
// with a progress line per batch; a failure is logged and leaves the database as it was.
void migrateAddSearchIndex(sqlite3* db);

// Removes every entry and clears the index, in one transaction; the error text on failure.
std::optional<std::string> deleteAllEntries(sqlite3* db);

} // namespace snipwell
