// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Utils/SHA256Helper.h"
#include "store/ClipboardStore.h"
#include "store/EntryPreviews.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>
#include <string>

namespace snipwell {

// A word that stands in about one generated text in a hundred.
inline constexpr const char* hitWord = "quarterly";

// Text of a few hundred characters: words, punctuation, some line breaks, some Chinese, and
// the hit word in about one entry in a hundred.
inline std::string realisticText(std::mt19937& random, std::uint64_t serial) {
    static const char* words[] = {
        "the",      "meeting",  "notes",    "from",   "project", "release",
        "build",    "failed",   "with",     "error",  "please",  "review",
        "attached", "document", "function", "return", "value",   "customer",
        "invoice",  "address",  "password", "reset",  "link",    "https://example.com/a",
        "SELECT",   "FROM",     "WHERE",    "剪贴板", "历史",    "记录",
        "会议",     "明天",     "下午",     "三点",   "TODO:",   "fix",
        "crash",    "when",     "opening",  "large",  "files",   "()",
        "{",        "}",        ";",
    };
    std::uniform_int_distribution<int> length(200, 500);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    const int target = length(random);
    std::string text = "#" + std::to_string(serial) + " ";
    if (percent(random) == 0)
        text += std::string(hitWord) + " ";
    while (static_cast<int>(text.size()) < target) {
        text += words[pick(random)];
        text += percent(random) < 8 ? "\n" : " ";
    }
    return text;
}

// Each round of a benchmark's loop captures one new generated text; only the capture is timed.
template <typename BenchmarkState>
void captureNewTexts(BenchmarkState& state, ClipboardStore& store, unsigned randomStart,
                     std::uint64_t firstSerial) {
    std::mt19937 random(randomStart);
    std::uint64_t serial = firstSerial;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string text = realisticText(random, serial++);
        state.ResumeTiming();
        store.insertOrUpdate(text, "Editor");
    }
}

inline std::string temporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/snipwell-bench-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

// Inserts `entries` text rows straight through SQLite, one second apart, the way a long history
// holds them: the texts from `makeText` (seeded the same way every run), their hashes and
// previews, every third from "Terminal" and the others from "Firefox". The caller opens and
// commits the transaction.
inline void
insertTextRows(sqlite3* db, int entries,
               const std::function<std::string(std::mt19937&, std::uint64_t)>& makeText) {
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO clipboard_items (content, content_hash, preview, "
                       "content_type, source_app, copy_count, first_copied_at, last_copied_at) "
                       "VALUES (?, ?, ?, 'text', ?, 1, ?, ?)",
                       -1, &insert, nullptr);
    std::mt19937 random(42);
    for (int i = 0; i < entries; ++i) {
        const std::string text = makeText(random, std::uint64_t(i));
        const std::string hash = sha256(text);
        const std::string preview = makeTextPreview(text);
        sqlite3_bind_text(insert, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, hash.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, preview.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, i % 3 ? "Firefox" : "Terminal", -1, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 5, 1'700'000'000 + i);
        sqlite3_bind_int64(insert, 6, 1'700'000'000 + i);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

// A history of `entries` texts from `makeText` as the store wrote it before the search index:
// the table and its time index. Made once per name and size into $TMPDIR/snipwell-bench-cache
// (a million takes minutes) and reused; the caller copies it.
inline std::filesystem::path
cachedOlderHistory(const std::string& name, int entries,
                   const std::function<std::string(std::mt19937&, std::uint64_t)>& makeText) {
    namespace fs = std::filesystem;
    const char* tmp = std::getenv("TMPDIR");
    const fs::path cache = fs::path(tmp && *tmp ? tmp : "/tmp") / "snipwell-bench-cache";
    const fs::path cached = cache / (name + "-" + std::to_string(entries) + ".sqlite3");
    if (fs::exists(cached))
        return cached;
    fs::create_directories(cache);
    const fs::path making = cached.string() + ".making";
    fs::remove(making);
    sqlite3* db = nullptr;
    sqlite3_open(making.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE clipboard_items ( id INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "content TEXT NOT NULL, content_hash TEXT NOT NULL UNIQUE, preview TEXT NOT "
                 "NULL, content_type TEXT NOT NULL DEFAULT 'text', source_app TEXT NOT NULL "
                 "DEFAULT '', thumbnail_path TEXT, copy_count INTEGER NOT NULL DEFAULT 1, "
                 "first_copied_at INTEGER NOT NULL, last_copied_at INTEGER NOT NULL ); "
                 "CREATE INDEX idx_last_copied_at ON clipboard_items(last_copied_at); BEGIN",
                 nullptr, nullptr, nullptr);
    insertTextRows(db, entries, makeText);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    fs::rename(making, cached);
    return cached;
}

} // namespace snipwell
