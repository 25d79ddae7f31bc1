// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ClipboardStore.h"

#include "Utils/Graphemes.h"
#include "Utils/IntegerParse.h"
#include "Utils/Log.h"
#include "Utils/SHA256Helper.h"
#include "platform/Clock.h"
#include "platform/system/PrivateFiles.h"
#include "settings/Preferences.h"
#include "store/CopySequence.h"
#include "store/DatabaseFile.h"
#include "store/DatabaseFileWatch.h"
#include "store/EntryCount.h"
#include "store/EntryPreviews.h"
#include "store/HistoryQueries.h"
#include "store/SearchIndex.h"
#include "store/SearchIndexBuilder.h"
#include "store/Statement.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <utility>

namespace snipwell {

namespace {

// Records captures as rows of clipboard_items in SQLite and carries out the listings, pins, copy
// counts and clearing asked of them. Each changing call starts with beginChange(), which may close
// and reopen the connection, so db is tested only after it. Text, image and file captures are all
// shaped into a Capture and meet in recordCapture(), which renews the row with that hash or
// inserts one, then applies retention. Results leave by two ways: savingHealth and noteSaving()
// tell whether copies are being saved, postChange() tells what changed.
constexpr Log log("ClipboardStore");

// content_hash is UNIQUE in the schema, so this renews one row at most. Content, preview,
// thumbnail and first_copied_at keep the values of the first capture.
std::string renewStatement() {
    return "UPDATE clipboard_items SET copy_count = copy_count + 1, last_copied_at = ?, source_app "
           "= ?, "
           "copy_seq = " +
           std::string(nextCopySequence) + " WHERE content_hash = ?";
}

// Nine placeholders for eleven columns: copy_count starts as the literal 1 and copy_seq is
// computed in the SQL. A column added in the middle shifts the bind numbers in insertRow().
std::string insertStatement() {
    return "INSERT INTO clipboard_items (content, content_hash, preview, content_type, "
           "thumbnail_path, "
           "source_app, copy_count, first_copied_at, last_copied_at, character_count, copy_seq) "
           "VALUES "
           "(?, ?, ?, ?, ?, ?, 1, ?, ?, ?, " +
           std::string(nextCopySequence) + ")";
}

} // namespace

ClipboardStore::ClipboardStore(std::optional<std::string> baseFolder, const SettingsStore& settings,
                               const Clock& clock, IndexBuilding building,
                               std::chrono::milliseconds lockWait)
    : baseFolder(std::move(baseFolder)), settings(settings), clock(clock), building(building),
      lockWait(lockWait) {
    // An empty folder counts as none, or the paths built from it would start at the root, as
    // "/Snipwell/images". The member needs "this->" because the parameter of the same name has
    // been moved from.
    if (this->baseFolder && this->baseFolder->empty())
        this->baseFolder.reset();
    openDatabase();
    buildSearchIndex(building);
}

ClipboardStore::~ClipboardStore() {
    // Needs the connection still open, because the rows that wait to be undone live in a table of
    // it.
    finishRemoval();
    indexBuilder.reset();
    // Only the file this connection opened and checked is marked, not one put in its place.
    if (db && sqlite3_close(db) == SQLITE_OK && opened.database && !damageFound &&
        databaseFilesAt(databaseFile()).database == opened.database)
        markCleanEnd(databaseFile());
}

std::string ClipboardStore::imagesDir() const {
    return baseFolder ? *baseFolder + "/Snipwell/images" : std::string();
}

std::string ClipboardStore::thumbnailsDir() const {
    return baseFolder ? *baseFolder + "/Snipwell/thumbnails" : std::string();
}

// Row times are in whole seconds, while stamped() gives changes the milliseconds of the same
// clock.
std::int64_t ClipboardStore::currentSeconds() const {
    return saturatedInteger(clock.now());
}

bool ClipboardStore::renewExisting(const std::string& hash, const std::string& sourceApp,
                                   std::int64_t now) {
    Statement update(db, renewStatement().c_str());
    if (!update.prepared())
        return false;
    update.bindInt64(1, now);
    update.bindText(2, sourceApp);
    update.bindText(3, hash);
    const int result = update.step();
    if (lockTaken(result))
        return false;
    // An UPDATE that matches no row also ends in SQLITE_DONE, so only the row count tells a known
    // hash from a new one.
    return result == SQLITE_DONE && sqlite3_changes(db) >= 1;
}

// Returns the flag and not just this result: once one statement of a change met the lock, later
// calls stay true until beginChange() clears it.
bool ClipboardStore::lockTaken(int result) {
    if (isLockTaken(result))
        blocked = true;
    return blocked;
}

bool ClipboardStore::insertRow(const Capture& capture, std::int64_t now) {
    Statement insert(db, insertStatement().c_str());
    if (!insert.prepared()) {
        log.error(capture.prepareFailure + errorMessage(db));
        noteDatabaseFailure();
        return false;
    }
    insert.bindTextInPlace(1, capture.content);
    insert.bindText(2, capture.hash);
    insert.bindText(3, capture.preview);
    insert.bindText(4, std::string(contentTypeName(capture.contentType)));
    // NULL keeps text and file rows out of the partial index on thumbnail_path, which covers
    // pictures only.
    if (capture.thumbnailPath)
        insert.bindText(5, *capture.thumbnailPath);
    else
        insert.bindNull(5);
    insert.bindText(6, capture.sourceApp);
    insert.bindInt64(7, now);
    insert.bindInt64(8, now);
    if (capture.characterCount)
        insert.bindInt64(9, static_cast<std::int64_t>(*capture.characterCount));
    else
        insert.bindNull(9);
    const int result = insert.step();
    if (lockTaken(result))
        return false;
    if (result != SQLITE_DONE) {
        log.error(capture.stepFailure + errorMessage(db));
        noteDatabaseFailure();
        unpinned.forget();
        return true;
    }
    // The tally of unpinned rows moves with the rows inserted; after a failed step, above, it is
    // dropped instead.
    unpinned.changedBy(sqlite3_changes(db));
    noteSaving(savingHealth.succeeded(SavingPart::Database));
    postChange({HistoryChange::Kind::NewEntry, capture.hash, capture.contentType, capture.content,
                capture.sourceApp});
    return true;
}

// Call it straight after the failing SQLite call: the code and message read here belong to the
// latest call on db, and another one would replace them.
void ClipboardStore::noteDatabaseFailure() {
    const int code = sqlite3_extended_errcode(db);
    // A busy database is waited for, not a reason to alarm the user.
    if (isLockTaken(code))
        return;
    noteSaving(
        savingHealth.failed(SavingPart::Database, savingCauseOfSqlite(code), errorMessage(db)));
}

void ClipboardStore::noteNoDatabase() {
    if (baseFolder)
        noteSaving(savingHealth.failed(SavingPart::Database, SavingCause::NotWritable,
                                       "the database could not be opened"));
}

void ClipboardStore::imageFilesFailed(const FileProblem& problem) {
    noteSaving(savingHealth.failed(SavingPart::ImageFiles, savingCauseOfErrno(problem.errorNumber),
                                   problem.text));
}

void ClipboardStore::noteSaving(const std::optional<SavingNotice>& notice) {
    // Successes are reported after each capture, so an empty notice is the usual case and ends
    // here without a log line or callback.
    if (!notice)
        return;
    if (notice->isSaving)
        log.info("Copies are being saved again");
    else
        log.error("Copies are not being saved: " + notice->reason);
    if (onSavingNotice)
        onSavingNotice(*notice);
}

void ClipboardStore::recordCapture(const Capture& capture) {
    const std::int64_t now = currentSeconds();
    if (capture.contentType == ContentType::Image)
        noteSaving(savingHealth.succeeded(SavingPart::ImageFiles));
    // The update goes first and decides the path. A new hash changes 0 rows and falls through to
    // the insert with copy_count 1; the same content copied again changes 1 row, makes the count 2
    // and is told as a Recopy.
    if (renewExisting(capture.hash, capture.sourceApp, now)) {
        noteSaving(savingHealth.succeeded(SavingPart::Database));
        postChange({HistoryChange::Kind::Recopy, capture.hash, capture.contentType, capture.content,
                    capture.sourceApp});
        runRetention();
        return;
    }
    // A taken lock also makes renewExisting() return false. Without this test the insert would
    // wait for the lock again and, if it came free, break the UNIQUE hash of a row that exists.
    if (!blocked && insertRow(capture, now))
        runRetention();
}

void ClipboardStore::insertOrUpdate(const std::string& content, const std::string& sourceApp) {
    beginChange();
    if (!db)
        return noteNoDatabase();
    recordCapture({content, sha256(content), makeTextPreview(content), ContentType::Text, nullptr,
                   sourceApp,
                   "Prepare insert failed: ", "Insert failed: ", graphemeCount(content)});
}

// The row's content is the path of the picture, so the hash that recognises a repeated image has
// to come from the caller.
void ClipboardStore::insertOrUpdateImage(const std::string& imagePath,
                                         const std::string& thumbnailPath, const std::string& hash,
                                         const std::string& preview, const std::string& sourceApp) {
    beginChange();
    if (!db)
        return noteNoDatabase();
    // A known image keeps the files of its first capture; the paths given now are not stored.
    recordCapture({imagePath, hash, preview, ContentType::Image, &thumbnailPath, sourceApp,
                   "Prepare image insert failed: ", "Image insert failed: ", std::nullopt});
}

void ClipboardStore::insertOrUpdateFile(const std::vector<std::string>& paths,
                                        const std::string& sourceApp) {
    // Runs before the empty-list return, so that lastChangeBlocked() does not go on reporting an
    // earlier change.
    beginChange();
    if (paths.empty())
        return;
    if (!db)
        return noteNoDatabase();
    // Capture holds a reference to the content, so the joined paths need a variable that outlives
    // the call.
    const std::string content = joinFilePaths(paths);
    // The "file|" prefix keeps a file copy apart from a text copy of the same characters: text
    // "/a/b" is hashed as it stands, the file content "/a/b" as "file|/a/b".
    recordCapture({content, sha256("file|" + content), makeFilePreview(paths), ContentType::File,
                   nullptr, sourceApp,
                   "Prepare file insert failed: ", "File insert failed: ", std::nullopt});
}

std::vector<ClipboardItem>
ClipboardStore::fetchRecent(const std::optional<std::string>& searchQuery, long limit) const {
    if (!db)
        return {};
    return fetchHistory(db, searchQuery, limit);
}

std::optional<std::string> ClipboardStore::fullContent(std::int64_t id) const {
    if (!db)
        return std::nullopt;
    return readFullContent(db, id);
}

std::string ClipboardStore::databaseFile() const {
    return databaseFileIn(baseFolder);
}

// Tests for an empty folder itself, since a caller without a store has not passed the
// constructor's reset.
std::string ClipboardStore::databaseFileIn(const std::optional<std::string>& baseFolder) {
    if (!baseFolder || baseFolder->empty())
        return {};
    return *baseFolder + "/Snipwell/snipwell.sqlite3";
}

// Renews by id and leaves source_app as it was. Unlike a capture, it runs no retention, and a
// failure is logged without reaching savingHealth.
void ClipboardStore::incrementCopyCount(std::int64_t id) {
    beginChange();
    if (!db)
        return;
    const std::int64_t now = currentSeconds();
    const std::string sql = "UPDATE clipboard_items SET copy_count = copy_count + 1, "
                            "last_copied_at = ?, copy_seq = " +
                            std::string(nextCopySequence) + " WHERE id = ?";
    Statement update(db, sql.c_str());
    if (!update.prepared())
        return;
    update.bindInt64(1, now);
    update.bindInt64(2, id);
    const int result = update.step();
    if (lockTaken(result))
        return;
    if (result != SQLITE_DONE) {
        log.error("incrementCopyCount failed: " + errorMessage(db));
        return;
    }
    if (sqlite3_changes(db) < 1)
        return;
    // Read after the update, so the row is told as it now stands. Nothing comes back when nobody
    // listens; the kind is set here because describeEntry() does not know which change was made.
    if (auto change = describeEntry(id)) {
        change->kind = HistoryChange::Kind::Recopy;
        postChange(*change);
    }
}

bool ClipboardStore::setPinned(std::int64_t id, bool pinned) {
    beginChange();
    if (!db)
        return false;
    Statement update(db, "UPDATE clipboard_items SET pinned = ? WHERE id = ?");
    if (!update.prepared())
        return false;
    update.bindInt(1, pinned ? 1 : 0);
    update.bindInt64(2, id);
    const int result = update.step();
    if (lockTaken(result))
        return false;
    if (result != SQLITE_DONE) {
        log.error("setPinned failed: " + errorMessage(db));
        return false;
    }
    // A pin moves a row into or out of the unpinned ones, so the tally is dropped before the row
    // count is looked at.
    unpinned.forget();
    // SQLite counts matched rows even when the value stays the same: pinning a pinned entry gives
    // 1, returns true and is told again, while an unknown id gives 0.
    if (sqlite3_changes(db) < 1)
        return false;
    if (auto change = describeEntry(id)) {
        change->kind = pinned ? HistoryChange::Kind::Pin : HistoryChange::Kind::Unpin;
        postChange(*change);
    }
    return true;
}

std::int64_t ClipboardStore::pinnedCount() const {
    return db ? countPinned(db) : 0;
}

std::int64_t ClipboardStore::entryCount() const {
    return db ? countEntries(db) : 0;
}

void ClipboardStore::deleteAll() {
    beginChange();
    // The empty condition selects all rows. They are kept before anything is deleted, and when
    // that fails the history stays untouched.
    if (!db || !keepForUndo({}))
        return;
    unpinned.forget();
    if (auto error = deleteAllEntries(db)) {
        // Made in full once the lock is gone; meanwhile the entries and their pictures stay.
        if (!lockTaken(sqlite3_extended_errcode(db)))
            log.error("deleteAll failed: " + *error);
        // Nothing was removed, so the kept rows must not remain as if they could be brought back.
        dropUndoTable();
        return;
    }
    // The clear is not told yet: it waits with the removal until that becomes final.
    awaitUndo(HistoryChange::clearAll(false));
}

} // namespace snipwell
