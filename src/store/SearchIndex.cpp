// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SearchIndex.h"

#include "Utils/Log.h"
#include "store/CopySequence.h"
#include "store/SearchIndexRows.h"
#include "store/SearchTerms.h"
#include "store/Statement.h"
#include "store/WordBoundaries.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace snipwell {

namespace {

constexpr Log log("ClipboardStore");

// Contentless with detail=none: the index holds which entries contain each trigram and nothing
// else, so it stays small; the LIKE of the search decides about every candidate. The index of
// the words' boundaries beside it holds its entries under the same keys.
std::string indexSchema() {
    return std::string("CREATE VIRTUAL TABLE clipboard_search USING fts5(content, preview, "
                       "content='', detail='none', columnsize=0, tokenize='trigram');"
                       "CREATE TABLE clipboard_search_unindexed (id INTEGER PRIMARY KEY);"
                       "CREATE TABLE IF NOT EXISTS clipboard_search_unordered (id INTEGER "
                       "PRIMARY KEY);"
                       "CREATE INDEX IF NOT EXISTS idx_source_app ON clipboard_items(source_app, "
                       "last_copied_at);"
                       "CREATE INDEX IF NOT EXISTS idx_content_type ON "
                       "clipboard_items(content_type, last_copied_at);"
                       "DROP TABLE IF EXISTS clipboard_search_boundaries;") +
           boundaryTableSchema();
}

// Both indexes merge their segments `segments` at a time as they grow.
std::string automerge(int segments) {
    const std::string rank = std::to_string(segments);
    return "INSERT INTO clipboard_search(clipboard_search, rank) VALUES ('automerge', " + rank +
           "); INSERT INTO clipboard_search_boundaries(clipboard_search_boundaries, rank) VALUES "
           "('automerge', " +
           rank + ");";
}

// While the entries from before the index are indexed, the triggers leave those not yet
// indexed (ids below the lowest indexed one) to the build, which indexes them as they are then.
std::string onlyIndexed(const std::string& row, IndexState state) {
    return state != IndexState::Built
               ? row + ".id >= (SELECT lowest FROM clipboard_search_progress) AND "
               : std::string();
}

std::string indexEntry(const std::string& row, IndexState state) {
    return addToIndexes(row, onlyIndexed(row, state) + hasRecencyKey(row)) +
           "INSERT INTO clipboard_search_unindexed(id) SELECT " + row + ".id WHERE " +
           onlyIndexed(row, state) + listedApart(row) + "; ";
}

std::string unindexEntry(const std::string& row, IndexState state) {
    return removeFromIndexes(row, onlyIndexed(row, state) + hasRecencyKey(row)) +
           "DELETE FROM clipboard_search_unindexed WHERE id = " + row + ".id; ";
}

// While the entries from before the copy numbers are numbered, an entry not yet indexed that
// takes its first number from those the numbering has left to give is the numbering's: in the
// order of the keys, and indexed by the build. The update trigger passes over it.
std::string passedOver(IndexState state) {
    if (state != IndexState::Numbering)
        return {};
    return "WHEN NOT (old.copy_seq IS NULL AND new.copy_seq IS NOT NULL AND new.copy_seq <= "
           "(SELECT next FROM clipboard_copy_numbering) AND old.id = new.id AND old.id < (SELECT "
           "lowest FROM clipboard_search_progress)) ";
}

// An entry without a number put back meanwhile (an undone removal) where the numbering has yet
// to come takes its number there.
std::string leftToNumbering(IndexState state) {
    if (state != IndexState::Numbering)
        return {};
    return " AND NOT (new.id < (SELECT lowest FROM clipboard_search_progress) AND "
           "(new.last_copied_at, new.id) < (SELECT last_copied_at, id FROM "
           "clipboard_copy_numbering))";
}

// A copy moves an entry to another key, so a copy back or a renewed copy indexes it anew. An
// entry another program adds without a number takes the next one, and is indexed then.
std::string triggerSchema(IndexState state) {
    const std::string moved = "(old.id IS NOT new.id OR old.last_copied_at IS NOT "
                              "new.last_copied_at OR old.copy_seq IS NOT new.copy_seq)";
    return "CREATE TRIGGER clipboard_search_insert AFTER INSERT ON clipboard_items BEGIN UPDATE "
           "clipboard_items SET copy_seq = " +
           std::string(nextCopySequence) + " WHERE id = new.id AND new.copy_seq IS NULL" +
           leftToNumbering(state) + "; " +
           addToIndexes("new", onlyIndexed("new", state) + hasRecencyKey("new")) +
           "INSERT INTO clipboard_search_unindexed(id) SELECT new.id WHERE new.copy_seq IS NOT "
           "NULL AND " +
           onlyIndexed("new", state) + listedApart("new") +
           "; INSERT INTO clipboard_search_unordered(id) SELECT new.id WHERE " + outOfOrder("new") +
           "; END; CREATE TRIGGER clipboard_search_delete AFTER DELETE ON clipboard_items BEGIN " +
           unindexEntry("old", state) +
           "DELETE FROM clipboard_search_unordered WHERE id = old.id; END; CREATE TRIGGER "
           "clipboard_search_update AFTER UPDATE OF id, content, preview, last_copied_at, "
           "copy_seq, image_text ON clipboard_items " +
           passedOver(state) + "BEGIN " + unindexEntry("old", state) + indexEntry("new", state) +
           "DELETE FROM clipboard_search_unordered WHERE id = old.id AND " + moved +
           "; INSERT OR IGNORE INTO clipboard_search_unordered(id) SELECT new.id WHERE " + moved +
           " AND " + outOfOrder("new") + "; END;";
}

constexpr const char* dropTriggers = "DROP TRIGGER clipboard_search_insert;"
                                     "DROP TRIGGER clipboard_search_delete;"
                                     "DROP TRIGGER clipboard_search_update;";

void containsFunction(sqlite3_context* context, int, sqlite3_value** values) {
    const auto view = [](sqlite3_value* value) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return std::string_view(text ? text : "",
                                text ? static_cast<std::size_t>(sqlite3_value_bytes(value)) : 0);
    };
    sqlite3_result_int(context, mayHoldRun(view(values[0]), view(values[1])));
}

bool hasIndex(sqlite3* db) {
    return Statement(db, "SELECT rowid FROM clipboard_search LIMIT 0").prepared();
}

// An index made before entries were kept under their copy sequence holds them under their
// ids, or their time and id.
bool hasRecencyKeys(sqlite3* db) {
    return singleNumber(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = "
                            "'clipboard_search_insert' AND sql LIKE '%copy_seq%'")
               .value_or(0) > 0;
}

// Triggers made before the text read in images was kept do not index it, nor those made
// before the boundaries of words were indexed, or spelled as they are now.
bool indexesImageTextAndBoundaries(sqlite3* db) {
    Statement triggers(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = "
                           "'clipboard_search_update' AND sql LIKE '%image_text%' AND instr(sql, "
                           "?) > 0");
    if (!triggers.prepared())
        return false;
    triggers.bindText(1, boundaryTerms("old"));
    return triggers.step() == SQLITE_ROW && triggers.int64(0) > 0;
}

constexpr const char* dropIndex =
    "DROP TRIGGER IF EXISTS clipboard_search_insert; DROP TRIGGER IF EXISTS "
    "clipboard_search_delete; DROP TRIGGER IF EXISTS clipboard_search_update; DROP TABLE "
    "clipboard_search; DROP TABLE IF EXISTS clipboard_search_unindexed; DROP TABLE IF EXISTS "
    "clipboard_search_progress; DROP TABLE IF EXISTS clipboard_copy_numbering; DROP TABLE IF "
    "EXISTS clipboard_search_boundaries;";

// Whether the entries keep their numbers when the index is made again: an index under them kept
// the list of the entries out of their order in step.
bool keepsNumbers(sqlite3* db) {
    return hasIndex(db) && hasRecencyKeys(db) &&
           Statement(db, "SELECT id FROM clipboard_search_unordered LIMIT 0").prepared();
}

// Numbered in the order of the listings, every entry is in the order of the keys: the entries
// of a history from before the numbers are numbered in the background (the unique index on the
// number comes first, so that the test for any number reads it), any others at once, unless
// they keep their numbers and the list of those out of order.
std::optional<std::string> numberEntries(sqlite3* db, bool keepNumbers, bool& inBackground) {
    inBackground =
        !execute(db,
                 "CREATE UNIQUE INDEX IF NOT EXISTS idx_copy_seq ON clipboard_items(copy_seq)") &&
        !singleNumber(db, "SELECT MAX(copy_seq) FROM clipboard_items") &&
        singleNumber(db, "SELECT MAX(id) FROM clipboard_items");
    if (keepNumbers && !inBackground)
        return std::nullopt;
    const std::string sql = "DROP TABLE IF EXISTS clipboard_search_unordered;" +
                            (inBackground ? std::string() : renumberCopySequences());
    if (auto error = execute(db, sql.c_str()))
        return error;
    return inBackground ? startNumbering(db) : std::nullopt;
}

// The index, empty, with the triggers that keep it; for a table that holds entries, with the
// progress of the build that indexes them, none indexed yet.
std::optional<std::string> createIndex(sqlite3* db, bool keepNumbers) {
    const auto lastId = singleNumber(db, "SELECT MAX(id) FROM clipboard_items");
    bool numbering = false;
    if (auto error = numberEntries(db, keepNumbers, numbering))
        return error;
    std::string sql = indexSchema();
    // While the build adds a segment to the index with each batch, the index merges its
    // segments sixteen at a time instead of four: the build takes half as long.
    if (lastId)
        sql += "CREATE TABLE clipboard_search_progress (lowest INTEGER NOT NULL); INSERT INTO "
               "clipboard_search_progress VALUES (" +
               std::to_string(*lastId + 1) + ");" + automerge(16);
    sql += triggerSchema(numbering ? IndexState::Numbering
                         : lastId  ? IndexState::Building
                                   : IndexState::Built);
    return execute(db, sql.c_str());
}

// Indexes the entries with ids in [from, below), and counts them.
std::optional<std::string> indexRange(sqlite3* db, std::int64_t from, std::int64_t below,
                                      std::int64_t& indexed) {
    const std::string row = "clipboard_items";
    const std::string range = " FROM clipboard_items WHERE id >= ?1 AND id < ?2 AND ";
    const std::string statements[] = {
        "SELECT COUNT(*) FROM clipboard_items WHERE id >= ?1 AND id < ?2",
        "INSERT INTO clipboard_search(rowid, content, preview) SELECT " + recencyKey(row) + ", " +
            indexedTexts(row) + range + hasRecencyKey(row),
        "INSERT INTO clipboard_search_boundaries(rowid, around) SELECT " + recencyKey(row) + ", " +
            boundaryTerms(row) + range + hasRecencyKey(row),
        "INSERT INTO clipboard_search_unindexed(id) SELECT id" + range + listedApart(row)};
    for (const std::string& sql : statements) {
        Statement statement(db, sql.c_str());
        if (!statement.prepared())
            return errorMessage(db);
        statement.bindInt64(1, from);
        statement.bindInt64(2, below);
        const int result = statement.step();
        if (result == SQLITE_ROW)
            indexed = statement.int64(0);
        else if (result != SQLITE_DONE)
            return errorMessage(db);
    }
    return std::nullopt;
}

// Once every entry is indexed, the triggers index every change again and the progress goes.
std::optional<std::string> finishBuild(sqlite3* db) {
    const std::string sql = std::string(dropTriggers) + triggerSchema(IndexState::Built) +
                            "DROP TABLE clipboard_search_progress;" + automerge(4);
    return execute(db, sql.c_str());
}

// Once every entry is indexed (the lowest indexed id is the lowest there can be), the batches
// merge the segments the build left, a few hundred pages at a time: a capture after the build
// would otherwise merge them all at once, for seconds.
IndexBatch mergeSegments(sqlite3* db) {
    bool merged = false;
    for (const std::string table : {"clipboard_search", "clipboard_search_boundaries"}) {
        const int changesBefore = sqlite3_total_changes(db);
        const std::string merge =
            "INSERT INTO " + table + "(" + table + ", rank) VALUES ('merge', 100)";
        if (auto error = execute(db, merge.c_str()))
            return {IndexBatch::Status::Failed, 0, *error};
        // A merge that found nothing to do changes at most one row.
        merged = merged || sqlite3_total_changes(db) - changesBefore >= 2;
    }
    if (merged)
        return {IndexBatch::Status::More, 0, {}};
    if (auto error = finishBuild(db))
        return {IndexBatch::Status::Failed, 0, *error};
    return {IndexBatch::Status::Done, 0, {}};
}

std::optional<std::string> setLowestIndexed(sqlite3* db, std::int64_t lowest) {
    Statement update(db, "UPDATE clipboard_search_progress SET lowest = ?");
    if (!update.prepared())
        return errorMessage(db);
    update.bindInt64(1, lowest);
    if (update.step() != SQLITE_DONE)
        return errorMessage(db);
    return std::nullopt;
}

// Once every entry is numbered, the triggers index the changes of those already indexed.
IndexBatch numberNext(sqlite3* db, std::int64_t entries) {
    NumberingStep step;
    auto error = numberNextEntries(db, entries, step);
    if (!error && step.done)
        error =
            execute(db, (std::string(dropTriggers) + triggerSchema(IndexState::Building)).c_str());
    if (error)
        return {IndexBatch::Status::Failed, 0, *error};
    IndexBatch batch{IndexBatch::Status::More, 0, {}};
    batch.numbered = step.numbered;
    return batch;
}

// The batch inside its transaction: numbers entries while any are left to number; else
// indexes the newest `entries` not yet indexed, and all of the rest when they are no more; then
// merges.
IndexBatch indexNextEntries(sqlite3* db, std::int64_t entries) {
    if (isNumberingCopies(db))
        return numberNext(db, entries);
    const auto lowest = singleNumber(db, "SELECT lowest FROM clipboard_search_progress");
    if (!lowest)
        return {IndexBatch::Status::Done, 0, {}};
    if (*lowest == INT64_MIN)
        return mergeSegments(db);
    const auto from = singleNumber(db,
                                   "SELECT id FROM clipboard_items WHERE id < ? ORDER BY id DESC "
                                   "LIMIT 1 OFFSET " +
                                       std::to_string(std::max<std::int64_t>(entries, 1) - 1),
                                   *lowest);
    const std::int64_t start = from.value_or(INT64_MIN);
    std::int64_t indexed = 0;
    auto error = indexRange(db, start, *lowest, indexed);
    if (!error)
        error = setLowestIndexed(db, start);
    if (error)
        return {IndexBatch::Status::Failed, 0, *error};
    return {IndexBatch::Status::More, indexed, {}};
}

} // namespace

void registerSearchFunctions(sqlite3* db) {
    sqlite3_create_function(db, "snipwell_contains", 2,
                            SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                            containsFunction, nullptr, nullptr);
}

void migrateAddSearchIndex(sqlite3* db) {
    const bool outdated =
        hasIndex(db) && (!hasRecencyKeys(db) || !indexesImageTextAndBoundaries(db));
    if (hasIndex(db) && !outdated)
        return;
    if (auto error = execute(db, "BEGIN IMMEDIATE")) {
        log.info("Migration add search index: " + *error);
        return;
    }
    // An outdated index is made again, by the same build in the background.
    const bool keepNumbers = keepsNumbers(db);
    auto error = outdated ? execute(db, dropIndex) : std::nullopt;
    if (!error)
        error = createIndex(db, keepNumbers);
    if (!error)
        error = execute(db, "COMMIT");
    if (!error)
        return;
    execute(db, "ROLLBACK");
    log.info("Migration add search index: " + *error);
}

std::optional<std::int64_t> unindexedBelow(sqlite3* db) {
    const auto lowest = singleNumber(db, "SELECT lowest FROM clipboard_search_progress");
    return lowest == INT64_MIN ? std::nullopt : lowest;
}

bool isSearchIndexBuilding(sqlite3* db) {
    return singleNumber(db, "SELECT lowest FROM clipboard_search_progress").has_value();
}

std::int64_t entriesNotYetIndexed(sqlite3* db) {
    const auto lowest = unindexedBelow(db);
    if (!lowest)
        return 0;
    return singleNumber(db, "SELECT COUNT(*) FROM clipboard_items WHERE id < ?", *lowest)
        .value_or(0);
}

IndexBatch indexEntriesFromBefore(sqlite3* db, std::int64_t entries) {
    if (auto error = execute(db, "BEGIN IMMEDIATE"))
        return {IndexBatch::Status::Failed, 0, *error, sqlite3_errcode(db)};
    IndexBatch batch = indexNextEntries(db, entries);
    if (batch.status != IndexBatch::Status::Failed) {
        if (auto error = execute(db, "COMMIT"))
            batch = {IndexBatch::Status::Failed, 0, *error};
    }
    if (batch.status == IndexBatch::Status::Failed) {
        batch.code = sqlite3_errcode(db);
        execute(db, "ROLLBACK");
    }
    return batch;
}

std::optional<std::string> deleteAllEntries(sqlite3* db) {
    // Without the triggers the DELETE empties the table at once instead of taking every entry
    // out of the index one by one; the index is then emptied as a whole, and a build that was
    // under way has nothing left to index.
    if (!hasIndex(db))
        return execute(db, "DELETE FROM clipboard_items");
    const std::string sql = std::string("BEGIN IMMEDIATE;") + dropTriggers +
                            "DELETE FROM clipboard_items;"
                            "INSERT INTO clipboard_search(clipboard_search) VALUES ('delete-all');"
                            "INSERT INTO clipboard_search_boundaries(clipboard_search_boundaries) "
                            "VALUES ('delete-all');"
                            "DELETE FROM clipboard_search_unindexed;"
                            "DELETE FROM clipboard_search_unordered;"
                            "DROP TABLE IF EXISTS clipboard_search_progress;"
                            "DROP TABLE IF EXISTS clipboard_copy_numbering;" +
                            automerge(4) + triggerSchema(IndexState::Built) + "COMMIT;";
    auto error = execute(db, sql.c_str());
    // Not when BEGIN itself found the lock taken: the caller reads that failure's code.
    if (error && sqlite3_get_autocommit(db) == 0)
        execute(db, "ROLLBACK");
    return error;
}

} // namespace snipwell
