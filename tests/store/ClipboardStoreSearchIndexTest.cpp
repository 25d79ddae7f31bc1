// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include "store/SearchIndex.h"

#include <sqlite3.h>

#include <random>
#include <string>

namespace snipwell::testing {

namespace {

// The search as the design states it: five LIKEs over the whole table (the fifth on the text
// read in images), and the type's Chinese word; the entries of a second without a number (of
// a history from before the numbers) by id.
constexpr const char* plainStatement =
    "SELECT id FROM clipboard_items WHERE content LIKE ?1 COLLATE NOCASE OR preview LIKE ?1 "
    "COLLATE NOCASE OR source_app LIKE ?1 COLLATE NOCASE OR content_type LIKE ?1 COLLATE NOCASE "
    "OR image_text LIKE ?1 COLLATE NOCASE OR CASE content_type WHEN 'text' THEN '文本' WHEN "
    "'image' THEN '图片' WHEN 'file' THEN '文件' "
    "END LIKE ?1 ORDER BY last_copied_at DESC, copy_seq DESC, id DESC LIMIT ?2";

constexpr const char* recentStatement =
    "SELECT id FROM clipboard_items ORDER BY last_copied_at DESC, copy_seq DESC, id DESC LIMIT ?";

const char* const words[] = {
    "the",   "The",   "THE",      "meeting", "notes",    "Hello",      "hello world", "quarterly",
    "会议",  "明天",  "会议明天", "🎉",       "👍🏽", "Été",        "été",         "100%",
    "50%",   "a_b",   "x\"y",     "it's",    "\t",       "two\nlines", "a\r\nb",      "  ",
    "zebra", "ZEBRA", "naïve",    "日本語",  "emoji🎉x",  "%_%",        "end.",        "HeLLo",
};
const char* const apps[] = {"Firefox", "Terminal", "", "终端", "Mousepad"};

std::string generatedText(std::mt19937& random, int serial) {
    std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
    std::uniform_int_distribution<int> length(1, 14);
    std::string text = serial % 97 == 0 ? "" : "#" + std::to_string(serial) + " ";
    for (int n = length(random); n > 0; --n)
        text += std::string(words[pick(random)]) + (random() % 5 ? " " : "");
    // Rare short runs, found beyond the newest entries.
    if (serial % 401 == 5)
        text += serial % 2 ? " Qz" : "乐";
    // In every entry, so that the index finds too many candidates to sort.
    return text + " fin.";
}

} // namespace

// Generates a few thousand entries through a second connection (so the triggers keep the
// index), then changes them in every way the store does, and compares the store's indexed
// search with the plain statement for a table of queries after each step.
class ClipboardStoreSearchIndex : public StoreTest {
protected:
    void SetUp() override {
        openStore();
        sqlite3* db = nullptr;
        sqlite3_open(databaseFile().c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO clipboard_items (content, content_hash, preview, "
                           "content_type, source_app, first_copied_at, last_copied_at) VALUES "
                           "(?, ?, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        std::mt19937 random(14);
        for (int i = 0; i < 4000; ++i) {
            const std::string text = generatedText(random, i);
            const bool file = i % 50 == 7, image = i % 50 == 9;
            const std::string content = image  ? "/home/me/images/" + std::to_string(i) + ".png"
                                        : file ? "/home/me/Report " + std::to_string(i) + ".pdf"
                                               : text;
            const std::string preview = image ? "Image 640×480" : file ? "Report.pdf" : text;
            bind(insert, 1, content);
            bind(insert, 2, "hash-" + std::to_string(i));
            bind(insert, 3, preview.substr(0, 120));
            bind(insert, 4, image ? "image" : file ? "file" : "text");
            bind(insert, 5, i == 11 || i == 12 ? "GIMP" : apps[i % std::size(apps)]);
            // Many entries share a second, so ties are ordered too.
            sqlite3_bind_int64(insert, 6, 1'600'000'000 + i / 3);
            sqlite3_bind_int64(insert, 7, 1'600'000'000 + i / 3);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // Text read in some of the images, through the same connection as the reader's.
        sqlite3_exec(db,
                     "UPDATE clipboard_items SET image_text = 'Build failed: zebra.yaml' || "
                     "char(10) || '会议纪要:下周一讨论预算 #' || id, image_text_state = 1 WHERE "
                     "content_type = 'image' AND id % 100 = 10;"
                     "UPDATE clipboard_items SET image_text_state = 1 WHERE content_type = "
                     "'image' AND id % 100 = 60;",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    static void bind(sqlite3_stmt* statement, int index, const std::string& text) {
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }

    // A text of nothing but spaces and tabs lists like no text at all.
    std::vector<std::int64_t> plainSearch(const std::string& query, int limit) const {
        const bool blank = query.find_first_not_of(" \t") == std::string::npos;
        sqlite3* db = nullptr;
        sqlite3_open(databaseFile().c_str(), &db);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, blank ? recentStatement : plainStatement, -1, &select, nullptr);
        const std::string pattern = "%" + query + "%";
        if (!blank)
            bind(select, 1, pattern);
        sqlite3_bind_int(select, blank ? 1 : 2, limit);
        std::vector<std::int64_t> ids;
        while (sqlite3_step(select) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(select, 0));
        sqlite3_finalize(select);
        sqlite3_close(db);
        return ids;
    }

    std::vector<std::int64_t> storeSearch(const std::string& query, int limit) const {
        std::vector<std::int64_t> ids;
        for (const auto& item : store->fetchRecent(query, limit))
            ids.push_back(item.id);
        return ids;
    }

    // Re-copies change the source application and the order; copy-backs the order; an entry
    // too long for the index is still found by its end; another program's changes are kept in
    // step by the triggers too.
    void changeInEveryWay() {
        for (const auto& text : {std::string("zebra zebra"), std::string("会议明天 🎉")})
            store->insertOrUpdate(text, "GIMP");
        for (std::int64_t id : {1, 500, 1234, 3999})
            store->incrementCopyCount(id);
        store->insertOrUpdate(std::string(1'100'000, 'x') + " tail of a long one", "Editor");
        execute("DELETE FROM clipboard_items WHERE id % 7 = 0;"
                "UPDATE clipboard_items SET content = 'rewritten zebra', preview = 'rewritten "
                "zebra' WHERE id = 3; UPDATE clipboard_items SET content = CAST(content AS "
                "BLOB) WHERE id IN (16, 17);");
        // Found by its end, beyond the boundaries indexed of its words; and by its preview,
        // where its line break is a space.
        store->insertOrUpdate(std::string(40'000, 'y') + " tail of a mid-size one", "Editor");
        store->insertOrUpdate("the first line\nthe second line", "Editor");
        // Bytes that are not UTF-8 beside a space, written by another program: LIKE reads a
        // lone lead byte as U+FFFD and a lone trailing byte as the character of its value.
        execute("INSERT INTO clipboard_items (content, content_hash, preview, first_copied_at, "
                "last_copied_at) VALUES (CAST(x'636166E9206175206C61697420A92032303234' AS TEXT), "
                "'latin', 'latin', 1700000000, 1700000000)");
        // Text read later in images, or read again, or gone; and a renewed copy of one.
        execute("UPDATE clipboard_items SET image_text = 'Invoice total due 会议纪要' WHERE id IN "
                "(60, 2560, 3960);"
                "UPDATE clipboard_items SET image_text = 'read again' WHERE id = 1010;"
                "UPDATE clipboard_items SET image_text = NULL WHERE id = 2010;");
        store->incrementCopyCount(1510);
        // A copy back within the second of the newest, and copies from a clock set back.
        store->incrementCopyCount(2222);
        clock.set(1'600'000'000 + 700);
        store->incrementCopyCount(1700);
        store->insertOrUpdate("zebra from a clock set back", "GIMP");
        clock.set(1'700'000'000);
        // Times the index cannot order by, from a clock gone wrong: far ahead, before 1970.
        execute("UPDATE clipboard_items SET last_copied_at = 8700000000 WHERE id IN (10, 3998);"
                "UPDATE clipboard_items SET last_copied_at = -1 WHERE id = 20;");
    }

    void cleanUpBothWays() {
        settings.setInteger("maxItemCount", 300);
        settings.setInteger("maxRetentionDays", 1);
        clock.set(1'600'000'000 + 1200 + 86400);
        store->insertOrUpdate("after the cleanups", "Editor");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM clipboard_items"), "300");
    }

    IndexBatch indexBatch(std::int64_t entries) const {
        sqlite3* db = nullptr;
        sqlite3_open(databaseFile().c_str(), &db);
        const IndexBatch batch = indexEntriesFromBefore(db, entries);
        sqlite3_close(db);
        return batch;
    }

    void expectSameAnswers() {
        const std::string queries[] = {
            "the",
            "THE",
            "tHe",
            "hello world",
            "o w",
            "Hello",
            "quarterly",
            "zebra",
            "ZEB",
            "h",
            "H",
            "z",
            "é",
            "É",
            "Été",
            "ét",
            "会",
            "会议",
            "议明天",
            "🎉",
            "👍🏽",
            "🎉x",
            "%",
            "_",
            "__",
            "%%",
            "a%b",
            "h_llo",
            "100%",
            "0%",
            "a_b",
            "%ell%",
            "_e_",
            "x\"y",
            "\"",
            "'",
            "it's",
            "\t",
            " ",
            "  t",
            "two lines",
            "two\nlines",
            "a\r\nb",
            "a  b",
            "gimp",
            "GIMP",
            "Fire",
            "fox",
            "终端",
            "ima",
            "image",
            "ext",
            "file",
            "图片",
            "文件",
            "文本",
            "图",
            "件",
            ".pdf",
            "Report",
            "640",
            "#1",
            "#12",
            "#1234 ",
            "#3999",
            "no such thing",
            "zz",
            "ab",
            "xy",
            "ïv",
            "naïve",
            "日本",
            "end.",
            "s 1",
            "e m",
            // Rare short runs beyond the newest entries, found through the index terms.
            "qz",
            "QZ",
            "Q",
            "乐",
            "乐 ",
            "Qz%",
            // Candidates in every entry: walked, or found among the newest.
            "fin.",
            "#1%fin",
            "fin%#1",
            "#2_%fin.",
            // Phrases of common words, whose rarest trigrams the index is asked for.
            "the meeting notes",
            "hello world fin.",
            "THE the The fin.",
            "notes fin.",
            "会议明天 the",
            "e m%s fin",
            // Phrases narrowed by the boundaries of their words: pieces at the edges that may be
            // parts of longer words, pieces of one character, several spaces, other scripts,
            // wildcards, a match in the preview only (its content has a line break there), in
            // the text read in an image, and beyond the boundaries indexed of a long text.
            "hello world fin.",
            "HELLO WORLD FIN.",
            "llo world the",
            "o world fin.",
            "hello world f",
            "d fin.",
            "the  the",
            "  meeting notes",
            "meeting notes the hello",
            "会议 明天 fin.",
            "🎉 👍🏽 fin.",
            "Été été",
            "two lines fin.",
            "lines the meeting",
            "notes%hello world",
            "world fin._",
            "w_rld fin.",
            "x\"y it's the",
            "failed: zebra.yaml",
            "of a mid-size one",
            "first line the second",
            "caf\uFFFD au lait",
            "it \u00A9 2024",
            "tail of a long one",
            // The text read in images.
            "zebra.yaml",
            "BUILD FAILED",
            "纪要",
            "会议纪要:下周一",
            "讨论预算 #3",
            "invoice",
            "read again",
            "yaml\n会议",
        };
        for (const std::string& query : queries) {
            SCOPED_TRACE("query \"" + query + "\"");
            for (int limit : {100, 3}) {
                const auto plain = plainSearch(query, limit);
                ASSERT_EQ(storeSearch(query, limit), plain) << plain.size() << " plain rows";
            }
        }
    }
};

TEST_F(ClipboardStoreSearchIndex, FindsWhatThePlainStatementFindsInItsOrderThroughEveryChange) {
    expectSameAnswers();
    // No limit (as in SQL, a negative one) and a limit of none.
    for (const std::string query : {"fin.", "zebra", "qz", "gimp"}) {
        for (int limit : {-1, 0}) {
            SCOPED_TRACE("query \"" + query + "\", limit " + std::to_string(limit));
            EXPECT_EQ(storeSearch(query, limit), plainSearch(query, limit));
        }
    }
    changeInEveryWay();
    expectSameAnswers();
    EXPECT_EQ(storeSearch("a long one", 100).size(), 1u);
    EXPECT_EQ(storeSearch("of a mid-size one", 100).size(), 1u);
    EXPECT_EQ(storeSearch("first line the second", 100).size(), 1u);
    EXPECT_EQ(storeSearch("rewritten", 100), (std::vector<std::int64_t>{3}));
    EXPECT_EQ(storeSearch("Invoice total", 100), (std::vector<std::int64_t>{3960, 2560, 60}));
    EXPECT_EQ(storeSearch("讨论预算 #1510", 100), (std::vector<std::int64_t>{1510}));

    cleanUpBothWays();
    expectSameAnswers();
    execute("INSERT INTO clipboard_search(clipboard_search) VALUES ('integrity-check')");
    execute("INSERT INTO clipboard_search_boundaries(clipboard_search_boundaries) VALUES "
            "('integrity-check')");

    store->deleteAll();
    EXPECT_TRUE(storeSearch("the", 100).empty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM clipboard_search_unindexed"), "0");
    store->insertOrUpdate("the first after clearing", "Editor");
    EXPECT_EQ(storeSearch("first", 100).size(), 1u);
    EXPECT_TRUE(storeSearch("zebra", 100).empty());
}

// The same history made before the index: the entries not yet indexed are found too, while
// the build goes on between the changes, and the built index is the one the triggers keep.
TEST_F(ClipboardStoreSearchIndex, FindsWhatThePlainStatementFindsWhileTheIndexIsBuilt) {
    closeStore();
    execute("DROP TRIGGER clipboard_search_insert; DROP TRIGGER clipboard_search_delete; DROP "
            "TRIGGER clipboard_search_update; DROP TABLE clipboard_search; DROP TABLE "
            "clipboard_search_unindexed;");
    openStore(IndexBuilding::ByCaller);
    expectSameAnswers();

    EXPECT_EQ(indexBatch(1500).status, IndexBatch::Status::More);
    EXPECT_EQ(scalar("SELECT lowest FROM clipboard_search_progress"), "2501");
    expectSameAnswers();
    // Changes to entries on both sides of the lowest indexed one.
    changeInEveryWay();
    store->incrementCopyCount(2600);
    execute("UPDATE clipboard_items SET content = 'moved zebra', preview = 'moved zebra', id = "
            "9000 WHERE id = 2502; UPDATE clipboard_items SET content = 'moved down', preview = "
            "'moved down', id = -5 WHERE id = 2503;");
    expectSameAnswers();
    EXPECT_EQ(storeSearch("moved", 100), (std::vector<std::int64_t>{-5, 9000}));

    EXPECT_EQ(indexBatch(1000).status, IndexBatch::Status::More);
    cleanUpBothWays();
    // The rest, then the merges of the segments the build left.
    int batches = 0;
    while (indexBatch(100'000).status == IndexBatch::Status::More)
        ASSERT_LT(++batches, 100);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = "
                     "'clipboard_search_progress' OR sql LIKE '%clipboard_search_progress%'"),
              "0");
    expectSameAnswers();
    execute("INSERT INTO clipboard_search(clipboard_search) VALUES ('integrity-check')");
    execute("INSERT INTO clipboard_search_boundaries(clipboard_search_boundaries) VALUES "
            "('integrity-check')");
    // Every entry indexed once: taking them all out again leaves an empty index.
    execute("DELETE FROM clipboard_items; CREATE VIRTUAL TABLE index_terms USING "
            "fts5vocab(clipboard_search, row)");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM index_terms"), "0");
    execute("CREATE VIRTUAL TABLE boundary_terms USING fts5vocab(clipboard_search_boundaries, "
            "row)");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM boundary_terms"), "0");
}

// The same history made before the copy numbers and the index: the entries are numbered
// first, between the changes, and the searches find what the plain statement finds meanwhile.
TEST_F(ClipboardStoreSearchIndex, FindsWhatThePlainStatementFindsWhileTheEntriesAreNumbered) {
    closeStore();
    execute("DROP TRIGGER clipboard_search_insert; DROP TRIGGER clipboard_search_delete; DROP "
            "TRIGGER clipboard_search_update; DROP TABLE clipboard_search; DROP TABLE "
            "clipboard_search_unindexed; DROP TABLE clipboard_search_unordered; DROP INDEX "
            "idx_copy_seq; ALTER TABLE clipboard_items DROP COLUMN copy_seq;");
    openStore(IndexBuilding::ByCaller);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM clipboard_items WHERE copy_seq IS NULL"), "3999");
    expectSameAnswers();

    EXPECT_EQ(indexBatch(1500).numbered, 1500);
    expectSameAnswers();
    changeInEveryWay();
    expectSameAnswers();
    EXPECT_EQ(indexBatch(1000).numbered, 1000);
    cleanUpBothWays();
    expectSameAnswers();
    // The rest of the numbers, then the index.
    int batches = 0;
    while (indexBatch(100'000).status == IndexBatch::Status::More)
        ASSERT_LT(++batches, 100);
    expectSameAnswers();
    execute("INSERT INTO clipboard_search(clipboard_search) VALUES ('integrity-check')");
}

} // namespace snipwell::testing
