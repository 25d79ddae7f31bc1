#include "store/SearchIndex.h"

#include "Utils/Log.h"
#include "store/SearchTerms.h"
#include "store/Statement.h"

#include <chrono>
#include <cstdio>
#include <string_view>

namespace snipwell {

namespace {

const Log log("ClipboardStore");

// Contentless with detail=none: the index holds which entries contain each trigram and nothing
// else, so it stays small; the LIKE of the search decides about every candidate.
constexpr const char* indexSchema =
    "CREATE VIRTUAL TABLE clipboard_search USING fts5(content, preview, content='', "
    "detail='none', columnsize=0, tokenize='trigram');"
    "CREATE TABLE clipboard_search_unindexed (id INTEGER PRIMARY KEY);"
    "CREATE INDEX IF NOT EXISTS idx_source_app ON clipboard_items(source_app, last_copied_at);"
    "CREATE INDEX IF NOT EXISTS idx_content_type ON clipboard_items(content_type, "
    "last_copied_at);";

// A contentless index forgets an entry only when given the very texts it indexed, so the
// delete and update triggers repeat the insert trigger's expressions. Each text ends in two
// U+0001, so that every character and pair of characters begins a trigram: the terms that
// begin with one or two characters find every entry holding them.
constexpr const char* triggerSchema =
    "CREATE TRIGGER clipboard_search_insert AFTER INSERT ON clipboard_items BEGIN "
    "INSERT INTO clipboard_search(rowid, content, preview) VALUES (new.id, "
    "substr(new.content, 1, 1048576) || char(1, 1), new.preview || char(1, 1)); "
    "INSERT INTO clipboard_search_unindexed(id) SELECT new.id WHERE length(new.content) > "
    "1048576; END;"
    "CREATE TRIGGER clipboard_search_delete AFTER DELETE ON clipboard_items BEGIN "
    "INSERT INTO clipboard_search(clipboard_search, rowid, content, preview) VALUES ('delete', "
    "old.id, substr(old.content, 1, 1048576) || char(1, 1), old.preview || char(1, 1)); "
    "DELETE FROM clipboard_search_unindexed WHERE id = old.id; END;"
    "CREATE TRIGGER clipboard_search_update AFTER UPDATE OF id, content, preview ON "
    "clipboard_items BEGIN "
    "INSERT INTO clipboard_search(clipboard_search, rowid, content, preview) VALUES ('delete', "
    "old.id, substr(old.content, 1, 1048576) || char(1, 1), old.preview || char(1, 1)); "
    "DELETE FROM clipboard_search_unindexed WHERE id = old.id; "
    "INSERT INTO clipboard_search(rowid, content, preview) VALUES (new.id, "
    "substr(new.content, 1, 1048576) || char(1, 1), new.preview || char(1, 1)); "
    "INSERT INTO clipboard_search_unindexed(id) SELECT new.id WHERE length(new.content) > "
    "1048576; END;";

constexpr const char* dropTriggers = "DROP TRIGGER clipboard_search_insert;"
                                     "DROP TRIGGER clipboard_search_delete;"
                                     "DROP TRIGGER clipboard_search_update;";

constexpr std::int64_t batchSize = 50'000;

static_assert(indexedContentCharacters == 1048576, "the triggers spell the prefix out");

void containsFunction(sqlite3_context* context, int, sqlite3_value** values) {
    const auto view = [](sqlite3_value* value) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return std::string_view(text ? text : "",
                                text ? static_cast<std::size_t>(sqlite3_value_bytes(value)) : 0);
    };
    sqlite3_result_int(context, containsIgnoringAsciiCase(view(values[0]), view(values[1])));
}

std::int64_t singleNumber(sqlite3* db, const char* sql) {
    Statement statement(db, sql);
    if (!statement.prepared() || statement.step() != SQLITE_ROW)
        return 0;
    return statement.int64(0);
}

// Indexes the entries with ids in (from, to]: how many, or nothing when a statement fails.
std::optional<std::int64_t> indexRange(sqlite3* db, std::int64_t from, std::int64_t to) {
    std::int64_t indexed = -1;
    for (const char* sql :
         {"INSERT INTO clipboard_search(rowid, content, preview) SELECT id, substr(content, 1, "
          "1048576) || char(1, 1), preview || char(1, 1) FROM clipboard_items WHERE id > ? AND "
          "id <= ?",
          "INSERT INTO clipboard_search_unindexed(id) SELECT id FROM clipboard_items WHERE id > ? "
          "AND id <= ? AND length(content) > 1048576"}) {
        Statement insert(db, sql);
        if (!insert.prepared())
            return false;
        insert.bindInt64(1, from);
        insert.bindInt64(2, to);
        if (insert.step() != SQLITE_DONE)
            return std::nullopt;
        if (indexed < 0)
            indexed = sqlite3_changes(db);
    }
    return indexed;
}

bool indexExistingEntries(sqlite3* db) {
    const std::int64_t entries = singleNumber(db, "SELECT COUNT(*) FROM clipboard_items");
    if (entries == 0)
        return true;
    const auto started = std::chrono::steady_clock::now();
    log.info("Building the search index for " + std::to_string(entries) + " entries");
    const std::int64_t lastId = singleNumber(db, "SELECT MAX(id) FROM clipboard_items");
    const std::int64_t firstId = singleNumber(db, "SELECT MIN(id) FROM clipboard_items") - 1;
    std::int64_t done = 0;
    for (std::int64_t from = firstId; from < lastId; from += batchSize) {
        const auto indexed = indexRange(db, from, from + batchSize);
        if (!indexed)
            return false;
        done += *indexed;
        if (from + batchSize < lastId)
            log.info("Search index: " + std::to_string(done) + " of " + std::to_string(entries) +
                     " entries");
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.1f", seconds);
    log.info("Search index built for " + std::to_string(entries) + " entries in " + elapsed + " s");
    return true;
}

} // namespace

void registerSearchFunctions(sqlite3* db) {
    sqlite3_create_function(db, "snipwell_contains", 2,
                            SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                            containsFunction, nullptr, nullptr);
}

void migrateAddSearchIndex(sqlite3* db) {
    if (Statement(db, "SELECT rowid FROM clipboard_search LIMIT 0").prepared())
        return;
    if (auto error = execute(db, "BEGIN IMMEDIATE")) {
        log.info("Migration add search index: " + *error);
        return;
    }
    auto error = execute(db, indexSchema);
    if (!error)
        error = execute(db, triggerSchema);
    if (!error && !indexExistingEntries(db))
        error = errorMessage(db);
    if (!error)
        error = execute(db, "COMMIT");
    if (!error)
        return;
    execute(db, "ROLLBACK");
    log.info("Migration add search index: " + *error);
}

std::optional<std::string> deleteAllEntries(sqlite3* db) {
    // Without the triggers the DELETE empties the table at once instead of taking every entry
    // out of the index one by one; the index is then emptied as a whole.
    const bool indexed = Statement(db, "SELECT rowid FROM clipboard_search LIMIT 0").prepared();
    if (!indexed)
        return execute(db, "DELETE FROM clipboard_items");
    const std::string sql = std::string("BEGIN IMMEDIATE;") + dropTriggers +
                            "DELETE FROM clipboard_items;"
                            "INSERT INTO clipboard_search(clipboard_search) VALUES ('delete-all');"
                            "DELETE FROM clipboard_search_unindexed;" +
                            triggerSchema + "COMMIT;";
    auto error = execute(db, sql.c_str());
    // Not when BEGIN itself found the lock taken: the caller reads that failure's code.
    if (error && sqlite3_get_autocommit(db) == 0)
        execute(db, "ROLLBACK");
    return error;
}

} // namespace snipwell
