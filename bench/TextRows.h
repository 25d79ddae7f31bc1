#pragma once

#include "Utils/SHA256Helper.h"
#include "store/EntryPreviews.h"

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace snipwell {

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

} // namespace snipwell
