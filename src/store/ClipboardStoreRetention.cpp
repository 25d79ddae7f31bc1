// SPDX-License-Identifier: GPL-3.0-or-later
// The store's retention (by age, then by count), the removal of single entries, and the image
// files it removes with the rows.

#include "store/ClipboardStore.h"

#include "Utils/Log.h"
#include "Utils/TimeUnits.h"
#include "platform/system/PrivateFiles.h"
#include "settings/Preferences.h"
#include "store/CopySequence.h"
#include "store/Statement.h"

#include <climits>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace snipwell {

namespace {

constexpr Log log("ClipboardStore");

using ImageFiles = std::vector<std::pair<std::string, std::string>>;

ImageFiles collectImageFiles(Statement& statement) {
    ImageFiles files;
    if (!statement.prepared())
        return files;
    while (statement.step() == SQLITE_ROW)
        files.emplace_back(statement.text(0), statement.text(1));
    return files;
}

// The folder of the two that holds the file, when the path names a file directly inside one.
std::optional<std::string> imageFolderOf(const std::string& path,
                                         std::initializer_list<std::string> folders) {
    const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    for (const std::string& folder : folders) {
        if (!folder.empty() &&
            normal.parent_path() == std::filesystem::path(folder).lexically_normal())
            return folder;
    }
    return std::nullopt;
}

// Only files inside the two image folders are removed: a path a row names elsewhere (planted
// in the database, or left by a history that moved) is not the store's to delete.
void removeImageFiles(const ImageFiles& files, const std::string& imagesDir,
                      const std::string& thumbnailsDir) {
    for (const auto& [image, thumbnail] : files) {
        for (const std::string* path : {&image, &thumbnail}) {
            if (path->empty())
                continue;
            const auto folder = imageFolderOf(*path, {imagesDir, thumbnailsDir});
            if (!folder) {
                log.info("Not deleting " + *path + ": it is outside the image folders");
                continue;
            }
            const std::string name = std::filesystem::path(*path).filename();
            if (auto failure = removeFromFolder(*folder, name))
                log.info("Failed to delete image file " + *path + ": " + failure->text);
        }
    }
}

// The file names that rows of the history name in the image folders.
std::optional<std::set<std::string>> namedImageFiles(sqlite3* db) {
    Statement select(db, "SELECT content FROM clipboard_items WHERE content_type = 'image' "
                         "UNION SELECT thumbnail_path FROM clipboard_items WHERE "
                         "thumbnail_path IS NOT NULL");
    if (!select.prepared())
        return std::nullopt;
    std::set<std::string> names;
    int result = SQLITE_ROW;
    while ((result = select.step()) == SQLITE_ROW)
        names.insert(std::filesystem::path(select.text(0)).filename());
    if (result != SQLITE_DONE)
        return std::nullopt;
    return names;
}

} // namespace

void ClipboardStore::applyRetention() {
    beginChange();
    if (!db)
        return;
    unpinned.forget();
    runRetention();
}

void ClipboardStore::runRetention() {
    // One transaction: the count the limit reads holds until its deletion is made. When another
    // program keeps the lock, the next capture trims instead.
    if (execute(db, "BEGIN IMMEDIATE"))
        return;
    ImageFiles files = cleanupByDays();
    ImageFiles byCount = cleanupByCount();
    files.insert(files.end(), byCount.begin(), byCount.end());
    if (auto error = execute(db, "COMMIT")) {
        // The entries are still there, so their pictures stay as well.
        log.error("Retention failed: " + *error);
        execute(db, "ROLLBACK");
        unpinned.forget();
        return;
    }
    removeImageFiles(files, imagesDir(), thumbnailsDir());
}

ImageFiles ClipboardStore::cleanupByDays() {
    const std::int64_t days = Preferences::maxRetentionDays.wrappedValue(settings);
    // Above this many days the span no longer fits in seconds; no entry can be that old.
    constexpr std::int64_t largestDays = INT64_MAX / secondsPerDay;
    if (days < 1 || days > largestDays)
        return {};
    std::int64_t cutoff = 0;
    if (__builtin_sub_overflow(currentSeconds(), days * secondsPerDay, &cutoff))
        return {};
    Statement select(db, "SELECT content, thumbnail_path FROM clipboard_items WHERE "
                         "last_copied_at < ? AND content_type = 'image' AND pinned = 0");
    if (select.prepared())
        select.bindInt64(1, cutoff);
    const ImageFiles files = collectImageFiles(select);
    Statement remove(db, "DELETE FROM clipboard_items WHERE last_copied_at < ? AND pinned = 0");
    if (!remove.prepared())
        return {};
    remove.bindInt64(1, cutoff);
    if (remove.step() != SQLITE_DONE) {
        // The entries are still there, so their pictures stay as well.
        log.error("cleanupByDays failed: " + errorMessage(db));
        return {};
    }
    unpinned.changedBy(-sqlite3_changes(db));
    return files;
}

ImageFiles ClipboardStore::cleanupByCount() {
    const std::int64_t limit = Preferences::maxItemCount.wrappedValue(settings);
    if (limit < 1)
        return {};
    // Pinned entries neither count against the limit nor go.
    const auto count = unpinned.read(db);
    if (!count)
        return {};
    const std::int64_t excess = *count - limit;
    if (excess <= 0)
        return {};
    const std::string oldest =
        std::string("SELECT id FROM clipboard_items WHERE pinned = 0 ORDER BY ") + oldestFirst +
        " LIMIT ?";
    Statement select(db, ("SELECT content, thumbnail_path FROM clipboard_items WHERE id IN (" +
                          oldest + ") AND content_type = 'image'")
                             .c_str());
    if (select.prepared())
        select.bindInt64(1, excess);
    const ImageFiles files = collectImageFiles(select);
    Statement remove(db, ("DELETE FROM clipboard_items WHERE id IN (" + oldest + ")").c_str());
    if (!remove.prepared())
        return {};
    remove.bindInt64(1, excess);
    if (remove.step() != SQLITE_DONE) {
        // The entries are still there, so their pictures stay as well.
        log.error("cleanupByCount failed: " + errorMessage(db));
        return {};
    }
    unpinned.changedBy(-sqlite3_changes(db));
    return files;
}

bool ClipboardStore::deleteEntry(std::int64_t id) {
    beginChange();
    if (!db)
        return false;
    auto change = describeEntry(id);
    if (!keepForUndo("id = " + std::to_string(id)))
        return false;
    if (!removeRow(id)) {
        dropUndoTable();
        return false;
    }
    unpinned.forget();
    if (change)
        change->kind = HistoryChange::Kind::Delete;
    awaitUndo(std::move(change));
    return true;
}

bool ClipboardStore::removeRow(std::int64_t id) {
    Statement remove(db, "DELETE FROM clipboard_items WHERE id = ?");
    if (!remove.prepared()) {
        log.error("deleteEntry failed: " + errorMessage(db));
        return false;
    }
    remove.bindInt64(1, id);
    const int result = remove.step();
    if (result == SQLITE_DONE)
        return sqlite3_changes(db) > 0;
    // The entry is still there, so its pictures stay as well.
    if (!lockTaken(result))
        log.error("deleteEntry failed: " + errorMessage(db));
    return false;
}

void ClipboardStore::deleteAllUnpinned() {
    beginChange();
    if (!db || !keepForUndo("pinned = 0"))
        return;
    unpinned.forget();
    if (auto error = execute(db, "DELETE FROM clipboard_items WHERE pinned = 0")) {
        // The entries are still there, so their pictures stay as well.
        if (!lockTaken(sqlite3_extended_errcode(db)))
            log.error("deleteAllUnpinned failed: " + *error);
        dropUndoTable();
        return;
    }
    awaitUndo(HistoryChange::clearAll(true));
}

bool ClipboardStore::keepForUndo(const std::string& where) {
    finishRemoval();
    // A table left by a removal that failed while a statement of it was still running.
    std::string sql = "DROP TABLE IF EXISTS temp.clipboard_undo; CREATE TEMP TABLE clipboard_undo "
                      "AS SELECT * FROM main.clipboard_items";
    if (!where.empty())
        sql += " WHERE " + where;
    if (auto error = execute(db, sql.c_str())) {
        if (!lockTaken(sqlite3_extended_errcode(db)))
            log.error("Keeping the removed entries for an undo failed: " + *error);
        return false;
    }
    return true;
}

void ClipboardStore::awaitUndo(std::optional<HistoryChange> change) {
    Statement select(db, "SELECT content, thumbnail_path FROM temp.clipboard_undo WHERE "
                         "content_type = 'image'");
    pendingRemoval = PendingRemoval{collectImageFiles(select), {}};
    if (change)
        pendingRemoval->changes.push_back(stamped(std::move(*change)));
}

void ClipboardStore::dropUndoTable() {
    if (db)
        execute(db, "DROP TABLE IF EXISTS temp.clipboard_undo");
}

bool ClipboardStore::undoRemoval() {
    beginChange();
    if (!db || !pendingRemoval)
        return false;
    // The rows come back with their ids: the table's ids only grow, so no other row has one.
    // A copy number a copy took meanwhile is that copy's: the row takes the next one.
    execute(db, "UPDATE temp.clipboard_undo SET copy_seq = NULL WHERE copy_seq IN (SELECT "
                "copy_seq FROM main.clipboard_items)");
    Statement restore(db, "INSERT OR IGNORE INTO main.clipboard_items SELECT * FROM "
                          "temp.clipboard_undo");
    const int result = restore.prepared() ? restore.step() : SQLITE_ERROR;
    if (result != SQLITE_DONE) {
        if (!lockTaken(result))
            log.error("undoRemoval failed: " + errorMessage(db));
        return false;
    }
    unpinned.forget();
    const ImageFiles files = std::move(pendingRemoval->files);
    pendingRemoval.reset();
    dropUndoTable();
    // Those of an entry copied again meanwhile, under names of its own.
    removeUnnamedImageFiles(files);
    return true;
}

void ClipboardStore::finishRemoval() {
    if (!pendingRemoval)
        return;
    PendingRemoval removal = std::move(*pendingRemoval);
    pendingRemoval.reset();
    dropUndoTable();
    removeUnnamedImageFiles(removal.files);
    for (const HistoryChange& change : removal.changes) {
        if (onHistoryChange)
            onHistoryChange(change);
    }
}

void ClipboardStore::removeUnnamedImageFiles(const ImageFiles& files) {
    if (files.empty() || !db)
        return;
    // Without the list of named files none is known to be free; the sweep at the next start
    // removes what is left.
    const auto named = namedImageFiles(db);
    if (!named)
        return;
    ImageFiles unnamed;
    for (const auto& [image, thumbnail] : files) {
        const auto free = [&named](const std::string& path) {
            return path.empty() || !named->count(std::filesystem::path(path).filename());
        };
        unnamed.emplace_back(free(image) ? image : std::string(),
                             free(thumbnail) ? thumbnail : std::string());
    }
    removeImageFiles(unnamed, imagesDir(), thumbnailsDir());
}

void ClipboardStore::removeOrphanImageFiles() {
    // Without the full list of named files nothing is known to be a leftover.
    const auto named = namedImageFiles(db);
    if (!named)
        return;
    const std::int64_t cutoff = currentSeconds() - orphanMinimumAgeSeconds;
    int removed = 0;
    for (const std::string& folder : {imagesDir(), thumbnailsDir()}) {
        for (const FolderEntry& entry : listFolder(folder)) {
            if (entry.isFolder)
                continue;
            if (named->count(entry.name) || entry.modifiedAt >= cutoff) {
                // An older version wrote its pictures readable by everyone.
                tightenPrivateFile(folder + "/" + entry.name);
                continue;
            }
            if (auto failure = removeFromFolder(folder, entry.name))
                log.info("Failed to delete image file " + folder + "/" + entry.name + ": " +
                         failure->text);
            else
                ++removed;
        }
    }
    if (removed > 0)
        log.info("Removed " + std::to_string(removed) + " leftover image files");
}

} // namespace snipwell
