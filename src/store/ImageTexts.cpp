// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ImageTexts.h"

#include "Utils/Log.h"
#include "store/Statement.h"

#include <utility>

namespace snipwell {

namespace {

// Adds the columns and index that record which stored images still need their text read, then
// serves those images as a work queue over a SQLite connection of its own. The queue keeps no list
// in memory: nextUnread() asks the table for the newest row in state 0, and storeText() or
// markSkipped() moves that row to another state, so the next call finds a different one. A row
// whose update fails stays in state 0 and is offered again.
constexpr Log log("ClipboardStore");

// Repeats the condition of idx_image_text_unread term for term, which lets SQLite answer from that
// partial index.
constexpr const char* unreadCondition =
    "FROM clipboard_items WHERE content_type = 'image' AND image_text_state = 0";

} // namespace

void migrateAddImageText(sqlite3* db) {
    const char* steps[][2] = {
        {"SELECT image_text FROM clipboard_items LIMIT 0",
         "ALTER TABLE clipboard_items ADD COLUMN image_text TEXT"},
        {"SELECT image_text_state FROM clipboard_items LIMIT 0",
         "ALTER TABLE clipboard_items ADD COLUMN image_text_state INTEGER NOT NULL DEFAULT 0"},
    };
    for (const auto& [probe, alter] : steps) {
        // Preparing a SELECT fails when its column does not exist, so only missing columns are
        // added and a repeated migration changes nothing.
        if (Statement(db, probe).prepared())
            continue;
        if (auto error = execute(db, alter))
            return log.info("Migration add image_text: " + *error);
    }
    // Holds unread images only, so an entry leaves the index once its state changes. Scanned
    // backwards, it gives the order nextUnread() asks for without a sort.
    if (auto error = execute(db, "CREATE INDEX IF NOT EXISTS idx_image_text_unread ON "
                                 "clipboard_items(last_copied_at, id) WHERE content_type = "
                                 "'image' AND image_text_state = 0"))
        log.info("Migration add image_text: " + *error);
}

ImageTextQueue::ImageTextQueue(std::string databaseFile) : databaseFile(std::move(databaseFile)) {
    open();
}

ImageTextQueue::~ImageTextQueue() {
    if (db)
        sqlite3_close(db);
}

void ImageTextQueue::open() {
    if (databaseFile.empty())
        return;
    if (sqlite3_open_v2(databaseFile.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        log.error("Failed to open database for the text in images: " + errorMessage(db));
        // SQLite usually hands back a handle even when opening fails; it has to be closed, but
        // only after its error message was read.
        sqlite3_close(db);
        db = nullptr;
        return;
    }
    opened = databaseFilesAt(databaseFile);
    sqlite3_busy_timeout(db, lockWaitMilliseconds);
}

void ImageTextQueue::followDatabaseFile() {
    if (!db)
        return;
    if (!writerWentOn(databaseFile, opened))
        return;
    sqlite3_close(db);
    db = nullptr;
    opened = {};
    open();
}

std::optional<UnreadImage> ImageTextQueue::nextUnread() {
    followDatabaseFile();
    if (!db)
        return std::nullopt;
    Statement next(db, (std::string("SELECT id, content ") + unreadCondition +
                        " ORDER BY last_copied_at DESC, id DESC LIMIT 1")
                           .c_str());
    if (!next.prepared() || next.step() != SQLITE_ROW)
        return std::nullopt;
    return UnreadImage{next.int64(0), next.text(1)};
}

std::int64_t ImageTextQueue::unreadCount() {
    followDatabaseFile();
    if (!db)
        return 0;
    Statement count(db, (std::string("SELECT COUNT(*) ") + unreadCondition).c_str());
    if (!count.prepared() || count.step() != SQLITE_ROW)
        return 0;
    return count.int64(0);
}

bool ImageTextQueue::storeText(std::int64_t id, const std::string& text) {
    return update(id, ImageTextState::Read, &text);
}

bool ImageTextQueue::markSkipped(std::int64_t id) {
    return update(id, ImageTextState::Skipped, nullptr);
}

// Unlike the reads, this does not look for a replaced file first: an id names an entry only in the
// database it was read from.
bool ImageTextQueue::update(std::int64_t id, ImageTextState state, const std::string* text) {
    if (!db)
        return false;
    Statement update(db, "UPDATE clipboard_items SET image_text = ?, image_text_state = ? WHERE "
                         "id = ? AND content_type = 'image'");
    if (!update.prepared()) {
        log.error("Storing the text of an image failed: " + errorMessage(db));
        return false;
    }
    // Empty text and a skipped image both store NULL; only the state tells them apart.
    if (text && !text->empty())
        update.bindText(1, *text);
    else
        update.bindNull(1);
    update.bindInt(2, static_cast<int>(state));
    update.bindInt64(3, id);
    const int result = update.step();
    // Also reached when no row matched, for example when the entry was deleted meanwhile.
    if (result == SQLITE_DONE)
        return true;
    if (!isLockTaken(result))
        log.error("Storing the text of an image failed: " + errorMessage(db));
    return false;
}

} // namespace snipwell
