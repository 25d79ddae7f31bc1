// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/WordBoundaries.h"

#include "store/Statement.h"

#include <algorithm>
#include <utility>

namespace snipwell {

namespace {

// The one spelling of a boundary, for the rows and for the search: the code points of the last
// two characters before the space and of the first two after it (0 for a missing one, of a
// shorter word), in hexadecimal. A code point is the one LIKE reads, so that bytes that are not
// UTF-8 are spelled as the characters they match (a lone lead byte as U+FFFD). Setting its bit
// 5 folds the case of ASCII letters, as LIKE does, by arithmetic alone (SQL's lower() is
// Unicode's in a build with ICU); the few other characters it folds together the LIKE tells
// apart.
constexpr const char* spelling =
    "printf('%xg%xg%xg%x', unicode(substr(%1, -2, 1)) | 32, unicode(substr(%1, -1, 1)) | 32, "
    "unicode(%2) | 32, unicode(substr(%2, 2, 1)) | 32)";

std::string spelled(const std::string& before, const std::string& after) {
    std::string sql = spelling;
    for (const auto& [mark, text] : {std::pair{"%1", &before}, std::pair{"%2", &after}}) {
        for (auto at = sql.find(mark); at != std::string::npos; at = sql.find(mark, at))
            sql.replace(at, 2, *text);
    }
    return sql;
}

std::string prefix(const std::string& column) {
    return "substr(CAST(" + column + " AS TEXT), 1, " + std::to_string(boundaryIndexedCharacters) +
           ")";
}

// The words of a text are the items of a JSON array made of its quoted form by closing and
// opening a string at each space (no escape of JSON holds a space); each word is paired with
// the next. A window, not a join, pairs them: json_each has no index on its keys. Should a
// version of SQLite refuse the array (for bytes that are not UTF-8, say), the text is indexed as
// a long one, which every query of the boundaries finds, instead of failing the write.
std::string termsOfText(const std::string& text) {
    const std::string words = "'[' || replace(json_quote(" + text + "), ' ', '\",\"') || ']'";
    return "CASE WHEN json_valid(" + words + ") THEN coalesce((SELECT group_concat(" +
           spelled("value", "next") +
           ", ' ') FROM (SELECT value, lead(value) OVER (ORDER BY key) AS next FROM json_each(" +
           words + ")) WHERE next IS NOT NULL), '') ELSE 'long' END";
}

std::string isLonger(const std::string& column) {
    return "length(CAST(" + column + " AS TEXT)) > " + std::to_string(boundaryIndexedCharacters);
}

} // namespace

std::string boundaryTableSchema() {
    return std::string("CREATE VIRTUAL TABLE ") + boundaryTable +
           " USING fts5(around, content='', detail='none', columnsize=0, tokenize='ascii');";
}

std::string boundaryTerms(const std::string& row) {
    const std::string content = row + ".content", preview = row + ".preview",
                      imageText = row + ".image_text";
    // The texts are read as one, joined by line breaks: boundaries are at spaces, and a joined
    // word changes only what no search can fix, the characters beyond the end or the start of
    // a text. A preview inside the content matches only where the content does (most previews
    // are its beginning), so it is read only when it is not. One reading of one text keeps the
    // triggers short: every statement that writes the table compiles them.
    const std::string texts = prefix(content) + " || char(10) || CASE WHEN instr(" +
                              prefix(content) + ", " + preview + ") > 0 THEN '' ELSE " +
                              prefix(preview) + " END || char(10) || coalesce(" +
                              prefix(imageText) + ", '')";
    return termsOfText(texts) + " || CASE WHEN " + isLonger(content) + " OR " + isLonger(preview) +
           " OR " + isLonger(imageText) + " THEN ' long' ELSE '' END";
}

std::vector<std::string> fixedBoundaryTerms(sqlite3* db, const std::vector<Boundary>& boundaries) {
    // A piece at the edge of the text may be the end (or the start) of a longer word: its two
    // characters beside the space are those of the word only when it has two.
    const std::string sql = "SELECT " + spelled("?1", "?2") +
                            " WHERE (?3 OR length(?1) >= 2) AND (?4 OR length(?2) >= 2)";
    Statement spell(db, sql.c_str());
    if (!spell.prepared())
        return {};
    std::vector<std::string> terms;
    for (const Boundary& boundary : boundaries) {
        spell.bindText(1, boundary.before);
        spell.bindText(2, boundary.after);
        spell.bindInt(3, boundary.beforeIsWhole);
        spell.bindInt(4, boundary.afterIsWhole);
        const int result = spell.step();
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            return {};
        const std::string term = result == SQLITE_ROW ? "\"" + spell.text(0) + "\"" : "";
        if (!term.empty() && std::find(terms.begin(), terms.end(), term) == terms.end())
            terms.push_back(term);
        spell.reset();
    }
    return terms;
}

} // namespace snipwell
