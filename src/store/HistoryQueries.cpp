// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/HistoryQueries.h"

#include "Utils/Graphemes.h"
#include "Utils/Log.h"
#include "store/CopySequence.h"
#include "store/EntryPreviews.h"
#include "store/RareTerms.h"
#include "store/SearchIndex.h"
#include "store/SearchTerms.h"
#include "store/Statement.h"

#include <algorithm>
#include <climits>

namespace snipwell {

namespace {

constexpr Log log("ClipboardStore");

// The columns of a listing, named with their table, so that a statement that joins the index
// means the entries' own. A text entry's content is read apart, by its first bytes only
// (readPrefix).
constexpr const char* columns =
    "SELECT e.id, CASE WHEN e.content_type = 'text' THEN NULL ELSE e.content END, "
    "e.content_hash, e.preview, e.content_type, e.thumbnail_path, e.source_app, e.copy_count, "
    "e.first_copied_at, e.last_copied_at, e.character_count, e.pinned, e.image_text, e.copy_seq ";
constexpr const char* fromEntries = "FROM clipboard_items AS e ";

// The LIKE of each column decides; the pre-check on the longest literal run (?2) only spares
// the LIKE of texts that cannot match. A type is found by its Chinese word too ("图片" as
// "image"), the word its badge shows; an image by the text read in it.
constexpr const char* matchCondition =
    "((snipwell_contains(e.content, ?2) AND e.content LIKE ?1 COLLATE NOCASE) OR "
    "(snipwell_contains(e.preview, ?2) AND e.preview LIKE ?1 COLLATE NOCASE) OR "
    "(snipwell_contains(e.image_text, ?2) AND e.image_text LIKE ?1 COLLATE NOCASE) OR "
    "e.source_app LIKE ?1 COLLATE NOCASE OR e.content_type LIKE ?1 COLLATE NOCASE OR "
    "CASE e.content_type WHEN 'text' THEN '文本' WHEN 'image' THEN '图片' WHEN 'file' THEN "
    "'文件' END LIKE ?1) ";

constexpr const char* newestFirst =
    "ORDER BY e.last_copied_at DESC, e.copy_seq DESC, e.id DESC LIMIT ?3";

// A run of one or two characters that begins more index terms than this is common enough for
// the walk from the newest entry.
constexpr std::size_t maxShortRunTerms = 64;
// How many of the newest entries a search for one or two characters looks at first: listing
// the index terms that begin with them reads every entry of each term.
constexpr int newestWindow = 2000;

// An interrupted listing was superseded by a newer one: it did not fail, and logs nothing.
void logFailure(sqlite3* db) {
    if (sqlite3_errcode(db) != SQLITE_INTERRUPT)
        log.error("Query failed: " + errorMessage(db));
}

TimePoint timePoint(std::int64_t seconds) {
    // Keeps corrupt values inside what a nanosecond clock can hold (about ±292 years).
    constexpr std::int64_t limit = 9'000'000'000;
    const std::int64_t bounded = std::clamp(seconds, -limit, limit);
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(
        std::chrono::duration<double>(static_cast<double>(bounded))));
}

int boundedLimit(long limit) {
    return static_cast<int>(std::clamp<long>(limit, INT_MIN, INT_MAX));
}

// The length of the text without a character cut off at its end.
std::size_t wholeCharacters(const std::string& text) {
    std::size_t start = text.size();
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return text.size();
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return start - 1 + length <= text.size() ? text.size() : start - 1;
}

// The first listedContentBytes of a text entry's content, without loading the rest.
void readPrefix(sqlite3* db, ClipboardItem& item) {
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db, "main", "clipboard_items", "content", item.id, 0, &blob) !=
        SQLITE_OK) {
        sqlite3_blob_close(blob);
        return;
    }
    const auto total = static_cast<std::size_t>(sqlite3_blob_bytes(blob));
    const std::size_t bytes = std::min(total, listedContentBytes);
    item.content.resize(bytes);
    if (sqlite3_blob_read(blob, item.content.data(), static_cast<int>(bytes), 0) != SQLITE_OK)
        item.content.clear();
    sqlite3_blob_close(blob);
    if (bytes < total) {
        item.content.resize(wholeCharacters(item.content));
        item.hasFullContent = false;
    }
}

int connectionLockWait(sqlite3* db) {
    Statement wait(db, "PRAGMA busy_timeout");
    return wait.prepared() && wait.step() == SQLITE_ROW ? wait.int32(0) : lockWaitMilliseconds;
}

void storeCharacterCount(sqlite3* db, const ClipboardItem& item) {
    if (sqlite3_db_readonly(db, "main") != 0)
        return;
    Statement update(db, "UPDATE clipboard_items SET character_count = ? WHERE id = ? AND "
                         "character_count IS NULL");
    if (!update.prepared())
        return;
    update.bindInt64(1, static_cast<std::int64_t>(*item.characterCount));
    update.bindInt64(2, item.id);
    // Only kept for later listings, which the UI thread makes: they do not wait while another
    // program holds the write lock, and the entry is counted again next time. The connection's
    // own wait is read first, so that it is given back as it was.
    const int ownWait = connectionLockWait(db);
    sqlite3_busy_timeout(db, 0);
    update.step();
    sqlite3_busy_timeout(db, ownWait);
}

// A text entry written before counts were kept, or by another program, is counted once.
void countCharacters(sqlite3* db, ClipboardItem& item) {
    if (item.hasFullContent)
        item.characterCount = graphemeCount(item.content);
    else
        item.characterCount = graphemeCount(readFullContent(db, item.id).value_or(""));
}

ClipboardItem rowToItem(const Statement& statement) {
    ClipboardItem item;
    item.id = statement.int64(0);
    item.content = statement.text(1);
    item.contentHash = statement.text(2);
    item.preview = statement.text(3);
    const std::string typeName = statement.text(4);
    item.contentType = contentTypeFromName(typeName);
    if (item.contentType == ContentType::Other)
        item.unknownContentType = typeName;
    item.thumbnailPath = statement.text(5);
    item.sourceApp = statement.text(6);
    item.copyCount = statement.int32(7);
    item.firstCopiedAt = timePoint(statement.int64(8));
    item.lastCopiedAt = timePoint(statement.int64(9));
    if (!statement.isNull(10))
        item.characterCount = static_cast<std::size_t>(statement.int64(10));
    item.pinned = statement.int64(11) != 0;
    item.imageText = statement.text(12);
    item.copySequence = statement.isNull(13) ? INT64_MIN : statement.int64(13);
    return item;
}

// Runs a listing statement whose parameters are bound. The rows, their prefixes and their
// counts are read in one transaction, so that no other connection removes a row in between;
// new counts are written after it.
std::vector<ClipboardItem> collect(sqlite3* db, Statement& query) {
    const bool transaction = !execute(db, "BEGIN");
    std::vector<ClipboardItem> items;
    int result = SQLITE_ROW;
    while ((result = query.step()) == SQLITE_ROW)
        items.push_back(rowToItem(query));
    std::vector<const ClipboardItem*> counted;
    for (ClipboardItem& item : items) {
        if (item.contentType != ContentType::Text)
            continue;
        readPrefix(db, item);
        if (!item.characterCount) {
            countCharacters(db, item);
            counted.push_back(&item);
        }
    }
    if (transaction)
        execute(db, "COMMIT");
    // An interrupted search is superseded; its partial answer is no answer.
    if (result == SQLITE_INTERRUPT)
        return {};
    for (const ClipboardItem* item : counted)
        storeCharacterCount(db, *item);
    return items;
}

// Runs a search statement: ?1 the pattern, ?2 the longest literal run, ?3 the limit, then
// ?4 on the further texts, ?6 the oldest time of a window and ?7 the lowest indexed id when
// given.
std::optional<std::vector<ClipboardItem>> run(sqlite3* db, const std::string& sql,
                                              const std::vector<std::string>& texts, long limit,
                                              std::optional<std::int64_t> since = std::nullopt,
                                              std::optional<std::int64_t> below = std::nullopt) {
    Statement query(db, sql.c_str());
    if (!query.prepared())
        return std::nullopt;
    for (std::size_t i = 0; i < texts.size(); ++i)
        query.bindText(static_cast<int>(i < 2 ? i + 1 : i + 2), texts[i]);
    query.bindInt(3, boundedLimit(limit));
    if (since)
        query.bindInt64(6, *since);
    if (below)
        query.bindInt64(7, *below);
    return collect(db, query);
}

std::vector<ClipboardItem> listRecent(sqlite3* db, long limit) {
    if (auto items = run(db, std::string(columns) + fromEntries + newestFirst, {}, limit))
        return *items;
    logFailure(db);
    return {};
}

// Every indexed text ends in two U+0001, so each of its characters and pairs of characters
// begins a trigram: the index terms that begin with a run of one or two characters find every
// entry that holds it. As an FTS5 query: those terms joined by OR; empty when no term begins
// so (no indexed entry holds the run); nothing when the index cannot narrow.
std::optional<IndexQuery> shortRunQuery(sqlite3* db, const std::string& run) {
    const auto folded = foldedShortRun(run);
    if (!folded)
        return std::nullopt;
    constexpr const char* sql = "SELECT term FROM temp.clipboard_search_terms WHERE term >= ?1 "
                                "AND term < ?1 || char(1114111) LIMIT ?2";
    if (!Statement(db, sql).prepared() &&
        execute(db, "CREATE VIRTUAL TABLE IF NOT EXISTS temp.clipboard_search_terms USING "
                    "fts5vocab(main, clipboard_search, row)"))
        return std::nullopt;
    Statement terms(db, sql);
    if (!terms.prepared())
        return std::nullopt;
    terms.bindText(1, *folded);
    terms.bindInt(2, maxShortRunTerms + 1);
    std::vector<std::string> found;
    int result = SQLITE_ROW;
    while ((result = terms.step()) == SQLITE_ROW)
        found.push_back(terms.text(0));
    if (result != SQLITE_DONE || found.size() > maxShortRunTerms)
        return std::nullopt;
    return IndexQuery{"clipboard_search", anyOfTerms(found)};
}

// Entries whose source application or type matches (a type by its Chinese word too): the newest
// `limit` of each matching name, found through the indexes on those columns, as a JSON array
// of ids.
std::string facetCandidates(sqlite3* db, const std::string& pattern, long limit) {
    std::string ids;
    for (const std::string column : {"source_app", "content_type"}) {
        const std::string typeWord =
            column == "content_type" ? " OR CASE name WHEN 'text' THEN '文本' WHEN 'image' THEN "
                                       "'图片' WHEN 'file' THEN '文件' END LIKE ?1"
                                     : "";
        const std::string names =
            "WITH RECURSIVE names(name) AS (SELECT MIN(" + column +
            ") FROM clipboard_items "
            "UNION ALL SELECT (SELECT MIN(" +
            column + ") FROM clipboard_items WHERE " + column +
            " > name) FROM names WHERE name IS NOT NULL) SELECT name FROM names WHERE name "
            "LIKE ?1" +
            typeWord;
        Statement matching(db, names.c_str());
        if (!matching.prepared())
            continue;
        matching.bindText(1, pattern);
        while (matching.step() == SQLITE_ROW) {
            Statement newest(db, ("SELECT id FROM clipboard_items WHERE " + column +
                                  " = ? ORDER BY " + listingOrder + " LIMIT ?")
                                     .c_str());
            newest.bindText(1, matching.text(0));
            newest.bindInt(2, boundedLimit(limit));
            while (newest.prepared() && newest.step() == SQLITE_ROW)
                ids += (ids.empty() ? "" : ",") + std::to_string(newest.int64(0));
        }
    }
    return "[" + ids + "]";
}

// The matches among the index's candidates (?4), newest first: the index gives them in that
// order, so the statement stops after the limit.
std::optional<std::vector<ClipboardItem>> searchIndexed(sqlite3* db, const std::string& pattern,
                                                        const SearchTerms& terms,
                                                        const IndexQuery& index, long limit) {
    if (index.match.empty())
        return std::vector<ClipboardItem>();
    const std::string t = index.table;
    const std::string sql =
        std::string(columns) + "FROM " + t +
        " CROSS JOIN clipboard_items AS e ON e.copy_seq = " + t + ".rowid WHERE " + t +
        " MATCH ?4 AND e.id NOT IN (SELECT id FROM clipboard_search_unordered) AND " +
        matchCondition + "ORDER BY " + t + ".rowid DESC LIMIT ?3";
    return run(db, sql, {pattern, terms.longestRun, index.match}, limit);
}

// The matches among the entries the index cannot answer for, newest first: those listed apart
// (too long, without a recency key, or out of the order of the keys), those not indexed yet, and
// those whose source application or type matches.
std::optional<std::vector<ClipboardItem>> searchApart(sqlite3* db, const std::string& pattern,
                                                      const SearchTerms& terms, long limit,
                                                      std::optional<std::int64_t> indexedFrom) {
    const std::string notYetIndexed =
        indexedFrom ? "UNION SELECT id FROM clipboard_items WHERE id < ?7 " : "";
    const std::string sql =
        std::string(columns) + fromEntries +
        "WHERE e.id IN (SELECT id FROM clipboard_search_unindexed UNION SELECT id FROM "
        "clipboard_search_unordered UNION "
        "SELECT value FROM json_each(?5) " +
        notYetIndexed + ") AND " + matchCondition + newestFirst;
    return run(db, sql, {pattern, terms.longestRun, "", facetCandidates(db, pattern, limit)}, limit,
               std::nullopt, indexedFrom);
}

// The search among the newest entries only: the answer when it is full, or when those are all
// the entries there are; nothing otherwise.
std::optional<std::vector<ClipboardItem>> searchNewest(sqlite3* db, const std::string& pattern,
                                                       const SearchTerms& terms, long limit) {
    Statement bound(db, "SELECT last_copied_at FROM clipboard_items ORDER BY last_copied_at "
                        "DESC LIMIT 1 OFFSET ?");
    if (!bound.prepared())
        return std::nullopt;
    bound.bindInt(1, newestWindow - 1);
    const bool wholeHistory = bound.step() != SQLITE_ROW;
    // Every entry outside the window is older than every entry in it (ties included in it),
    // so a full answer from the window is the answer.
    const std::string sql = std::string(columns) + fromEntries + "WHERE " +
                            (wholeHistory ? "" : "e.last_copied_at >= ?6 AND ") + matchCondition +
                            newestFirst;
    auto items = run(db, sql, {pattern, terms.longestRun}, limit,
                     wholeHistory ? std::nullopt : std::optional(bound.int64(0)));
    const bool full = limit >= 0 && static_cast<long>(items ? items->size() : 0) >= limit;
    if (items && (wholeHistory || full))
        return items;
    return std::nullopt;
}

// Both answers in the order of the result, each entry once, at most `limit` of them.
std::vector<ClipboardItem> merged(std::vector<ClipboardItem> indexed,
                                  std::vector<ClipboardItem> apart, long limit) {
    std::vector<ClipboardItem> items;
    items.reserve(indexed.size() + apart.size());
    std::merge(std::make_move_iterator(indexed.begin()), std::make_move_iterator(indexed.end()),
               std::make_move_iterator(apart.begin()), std::make_move_iterator(apart.end()),
               std::back_inserter(items), listsBefore);
    items.erase(
        std::unique(items.begin(), items.end(),
                    [](const ClipboardItem& a, const ClipboardItem& b) { return a.id == b.id; }),
        items.end());
    // A negative limit, as in SQL, is none.
    if (limit >= 0 && static_cast<long>(items.size()) > limit)
        items.resize(static_cast<std::size_t>(limit));
    return items;
}

std::vector<ClipboardItem> search(sqlite3* db, const std::string& searchQuery, long limit) {
    // The query keeps its spaces and its LIKE wildcards.
    const std::string pattern = "%" + searchQuery + "%";
    const SearchTerms terms = searchTermsOf(searchQuery);
    // While the index is built, the entries below the lowest indexed id are candidates too.
    // Read before the index: a build that goes on meanwhile only indexes more of them.
    const std::optional<std::int64_t> indexedFrom = unindexedBelow(db);
    std::optional<IndexQuery> indexQuery = rarestTermsQuery(db, terms);
    if (terms.indexQuery.empty()) {
        if (auto items = searchNewest(db, pattern, terms, limit))
            return *items;
        indexQuery = shortRunQuery(db, terms.longestRun);
    }
    if (indexQuery) {
        auto indexed = searchIndexed(db, pattern, terms, *indexQuery, limit);
        auto apart = indexed ? searchApart(db, pattern, terms, limit, indexedFrom) : std::nullopt;
        if (indexed && apart)
            return merged(std::move(*indexed), std::move(*apart), limit);
    }
    // A walk from the newest entry, for a text the index cannot narrow.
    const std::string sql =
        std::string(columns) + fromEntries + "WHERE " + matchCondition + newestFirst;
    if (auto items = run(db, sql, {pattern, terms.longestRun}, limit))
        return *items;
    logFailure(db);
    return {};
}

} // namespace

std::vector<ClipboardItem> fetchHistory(sqlite3* db, const std::optional<std::string>& searchQuery,
                                        long limit) {
    if (searchQuery && !isBlankSearchQuery(*searchQuery))
        return search(db, *searchQuery, limit);
    return listRecent(db, limit);
}

std::optional<std::string> readFullContent(sqlite3* db, std::int64_t id) {
    Statement select(db, "SELECT content FROM clipboard_items WHERE id = ?");
    if (!select.prepared())
        return std::nullopt;
    select.bindInt64(1, id);
    if (select.step() != SQLITE_ROW)
        return std::nullopt;
    return select.text(0);
}

} // namespace snipwell
