// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/CopySequence.h"

#include "Utils/Log.h"
#include "store/Statement.h"

#include <algorithm>
#include <vector>

namespace snipwell {

namespace {

constexpr Log log("ClipboardStore");

// The time is kept as the table holds it (no affinity), so that it compares as it does there.
constexpr const char* numberingSchema =
    "CREATE TABLE clipboard_copy_numbering (next INTEGER NOT NULL, last_copied_at NOT NULL, id "
    "INTEGER NOT NULL); INSERT INTO clipboard_copy_numbering SELECT (SELECT COUNT(*) FROM "
    "clipboard_items) - 1, last_copied_at, id FROM clipboard_items ORDER BY last_copied_at DESC, "
    "id DESC LIMIT 1; UPDATE clipboard_items SET copy_seq = (SELECT next + 1 FROM "
    "clipboard_copy_numbering) WHERE id = (SELECT id FROM clipboard_copy_numbering);";

// The entries after the last one numbered, in the order of the listings. The "+" keeps SQLite
// from reading them through the index on the number, all of them, instead of the time's.
constexpr const char* nextUnnumbered =
    "SELECT id FROM clipboard_items WHERE last_copied_at <= (SELECT last_copied_at FROM "
    "clipboard_copy_numbering) AND (last_copied_at < (SELECT last_copied_at FROM "
    "clipboard_copy_numbering) OR id < (SELECT id FROM clipboard_copy_numbering)) AND +copy_seq "
    "IS NULL ORDER BY last_copied_at DESC, id DESC LIMIT ?";

// A copy takes the number above the highest there is. Once every entry that held a number above
// those left to give is removed (a clearing that kept only unnumbered pins), a copy takes one of
// them: the numbered entries then move above the numbers left, in their order.
std::optional<std::string> keepCopiesAbove(sqlite3* db, std::int64_t next) {
    const auto lowest = singleNumber(db, "SELECT MIN(copy_seq) FROM clipboard_items WHERE "
                                         "copy_seq >= 1");
    if (!lowest || *lowest > next)
        return std::nullopt;
    const auto highest = singleNumber(db, "SELECT MAX(copy_seq) FROM clipboard_items");
    Statement shift(db, "UPDATE clipboard_items SET copy_seq = copy_seq + ? WHERE copy_seq >= 1");
    if (!shift.prepared())
        return errorMessage(db);
    shift.bindInt64(1, std::max(highest.value_or(0), next));
    if (shift.step() != SQLITE_DONE)
        return errorMessage(db);
    return std::nullopt;
}

std::optional<std::vector<std::int64_t>> nextEntries(sqlite3* db, std::int64_t entries) {
    Statement select(db, nextUnnumbered);
    if (!select.prepared())
        return std::nullopt;
    select.bindInt64(1, entries);
    std::vector<std::int64_t> ids;
    int result = SQLITE_ROW;
    while ((result = select.step()) == SQLITE_ROW)
        ids.push_back(select.int64(0));
    if (result != SQLITE_DONE)
        return std::nullopt;
    return ids;
}

// Gives the entries, in their order, the numbers from `next` down.
std::optional<std::string> number(sqlite3* db, const std::vector<std::int64_t>& ids,
                                  std::int64_t next) {
    Statement update(db, "UPDATE clipboard_items SET copy_seq = ? WHERE id = ?");
    if (!update.prepared())
        return errorMessage(db);
    for (std::int64_t id : ids) {
        update.bindInt64(1, next--);
        update.bindInt64(2, id);
        if (update.step() != SQLITE_DONE)
            return errorMessage(db);
        update.reset();
    }
    Statement progress(db, "UPDATE clipboard_copy_numbering SET next = ?1, last_copied_at = "
                           "(SELECT last_copied_at FROM clipboard_items WHERE id = ?2), id = ?2");
    if (!progress.prepared())
        return errorMessage(db);
    progress.bindInt64(1, next);
    progress.bindInt64(2, ids.back());
    if (progress.step() != SQLITE_DONE)
        return errorMessage(db);
    return std::nullopt;
}

} // namespace

void migrateAddCopySequence(sqlite3* db) {
    if (Statement(db, "SELECT copy_seq FROM clipboard_items LIMIT 0").prepared())
        return;
    if (auto error = execute(db, "ALTER TABLE clipboard_items ADD COLUMN copy_seq INTEGER"))
        log.info("Migration add copy_seq: " + *error);
}

std::string renumberCopySequences() {
    // Without the unique index while the numbers change places.
    return "DROP INDEX IF EXISTS idx_copy_seq; UPDATE clipboard_items SET copy_seq = ordered.n "
           "FROM (SELECT id, row_number() OVER (ORDER BY last_copied_at, copy_seq, id) AS n FROM "
           "clipboard_items) AS ordered WHERE clipboard_items.id = ordered.id; CREATE UNIQUE "
           "INDEX idx_copy_seq ON clipboard_items(copy_seq);";
}

std::optional<std::string> startNumbering(sqlite3* db) {
    return execute(db, numberingSchema);
}

bool isNumberingCopies(sqlite3* db) {
    return singleNumber(db, "SELECT next FROM clipboard_copy_numbering").has_value();
}

std::int64_t entriesNotYetNumbered(sqlite3* db) {
    if (!isNumberingCopies(db))
        return 0;
    return singleNumber(db, "SELECT COUNT(*) FROM clipboard_items WHERE copy_seq IS NULL")
        .value_or(0);
}

std::optional<std::string> numberNextEntries(sqlite3* db, std::int64_t entries,
                                             NumberingStep& step) {
    const auto next = singleNumber(db, "SELECT next FROM clipboard_copy_numbering");
    if (!next) {
        step = {0, true};
        return std::nullopt;
    }
    if (auto error = keepCopiesAbove(db, *next))
        return error;
    const auto ids = nextEntries(db, std::max<std::int64_t>(entries, 1));
    if (!ids)
        return errorMessage(db);
    if (!ids->empty()) {
        if (auto error = number(db, *ids, *next))
            return error;
    }
    step = {static_cast<std::int64_t>(ids->size()),
            static_cast<std::int64_t>(ids->size()) < std::max<std::int64_t>(entries, 1)};
    if (step.done)
        return execute(db, "DROP TABLE clipboard_copy_numbering");
    return std::nullopt;
}

} // namespace snipwell
