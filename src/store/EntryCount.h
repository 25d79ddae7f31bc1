#pragma once

// Private to the store's own .cpp files: how many entries are not pinned, kept in a one-row
// table by triggers on clipboard_items, so that the count limit does not count a long history
// at every capture (a third of a second at a million entries).

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace snipwell {

// Creates the count and its triggers, counting the entries once, in one transaction; a failure
// is logged and leaves the database as it was (the count is then counted at each use).
void migrateAddEntryCount(sqlite3* db);

// The number of entries that are not pinned; nothing when it cannot be read.
std::optional<std::int64_t> unpinnedEntries(sqlite3* db);

bool hasEntryCount(sqlite3* db);
// Around a DELETE of every entry, which without triggers empties the table at once.
std::string dropEntryCountTriggers();
std::string entryCountTriggers();

} // namespace snipwell
