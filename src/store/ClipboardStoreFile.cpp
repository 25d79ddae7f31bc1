// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ClipboardStore.h"

#include "Utils/Log.h"
#include "platform/system/PrivateFiles.h"
#include "store/CopySequence.h"
#include "store/DatabaseFile.h"
#include "store/DatabaseFileWatch.h"
#include "store/EntryCount.h"
#include "store/HistoryQueries.h"
#include "store/ImageTexts.h"
#include "store/SearchIndex.h"
#include "store/SearchIndexBuilder.h"
#include "store/Statement.h"

// The store's connection and its file: opening, the schema and its migrations, and opening
// again when the file was removed or replaced while the program ran.

namespace snipwell {

namespace {

constexpr Log log("ClipboardStore");

constexpr const char* schemaStatement =
    "CREATE TABLE IF NOT EXISTS clipboard_items ( id INTEGER PRIMARY KEY AUTOINCREMENT, content "
    "TEXT NOT NULL, content_hash TEXT NOT NULL UNIQUE, preview TEXT NOT NULL, content_type TEXT "
    "NOT NULL DEFAULT 'text', source_app TEXT NOT NULL DEFAULT '', thumbnail_path TEXT, "
    "copy_count INTEGER NOT NULL DEFAULT 1, first_copied_at INTEGER NOT NULL, last_copied_at "
    "INTEGER NOT NULL ); CREATE INDEX IF NOT EXISTS idx_last_copied_at ON "
    "clipboard_items(last_copied_at);";

} // namespace

bool ClipboardStore::openDatabase() {
    if (!baseFolder) {
        log.error("Cannot find Application Support directory");
        return false;
    }
    const std::string dataFolder = *baseFolder + "/Snipwell";
    // Only its owner may enter it: the history holds what people copy.
    if (auto failure = makePrivateFolder(dataFolder, FolderLinks::Followed)) {
        log.error("Failed to create database directory: " + failure->text);
        return false;
    }
    OpenedDatabase file = openDatabaseFile(databaseFile(), currentSeconds());
    db = file.db;
    movedAsideTo = std::move(file.movedAsideTo);
    checkedWhole = file.checkedWhole;
    if (!file.isOpen)
        return false;
    sqlite3_busy_timeout(db, static_cast<int>(lockWait.count()));
    execute(db, mapDatabaseStatement);
    // The capture worker writes through a connection of its own while the view reads through
    // this one; in write-ahead logging readers and the writer do not wait for each other.
    if (auto error = execute(db, "PRAGMA journal_mode=WAL"))
        log.error("Failed to switch to write-ahead logging: " + *error);
    createTable();
    migrateAddSourceApp();
    migrateAddContentType();
    migrateAddThumbnailPath();
    migrateAddCharacterCount();
    migrateAddPinned();
    migrateAddImageText(db);
    migrateAddCopySequence(db);
    registerSearchFunctions(db);
    migrateAddSearchIndex(db);
    migrateEntryCount(db);
    ensureImageDirectories();
    removeOrphanImageFiles();
    // Its write-ahead log and shared-memory file exist by now: the schema was read.
    opened = databaseFilesAt(databaseFile());
    return true;
}

void ClipboardStore::buildSearchIndex(IndexBuilding how) {
    if (db && how == IndexBuilding::InBackground && isSearchIndexBuilding(db))
        indexBuilder = std::make_unique<SearchIndexBuilder>(databaseFile());
}

bool ClipboardStore::searchIndexBuilding() const {
    return db && isSearchIndexBuilding(db);
}

std::optional<std::string> ClipboardStore::moveDamagedDatabaseAside(const std::string& reason) {
    if (!db || !opened.database || databaseAtPath(databaseFile(), opened) != DatabaseAtPath::Same)
        return std::nullopt;
    const std::string found = "The whole-file check at idle found the database damaged (" + reason;
    // What waits to be undone lives in the old connection; the builder reads the old file.
    finishRemoval();
    indexBuilder.reset();
    auto aside = moveDamagedDatabase(databaseFile(), currentSeconds());
    if (!aside) {
        damageFound = true;
        log.error(found + "); it stays in use, and the next start checks it again");
        return std::nullopt;
    }
    log.error(found + "); moved it to " + *aside + " and started a new one");
    // SQLite neither checkpoints nor deletes the log of a file that has moved when it closes
    // it: the log went aside with the file and still holds its latest copies.
    sqlite3_close(db);
    db = nullptr;
    opened = {};
    unpinned = UnpinnedCount();
    openDatabase();
    buildSearchIndex(building);
    movedAsideTo = aside;
    return aside;
}

void ClipboardStore::createTable() {
    if (auto error = execute(db, schemaStatement))
        log.error("Failed to create table: " + *error);
}

void ClipboardStore::migrateAddSourceApp() {
    migrateAddColumn("SELECT source_app FROM clipboard_items LIMIT 0",
                     "ALTER TABLE clipboard_items ADD COLUMN source_app TEXT NOT NULL DEFAULT ''",
                     "Migration add source_app: ");
}

void ClipboardStore::migrateAddContentType() {
    migrateAddColumn(
        "SELECT content_type FROM clipboard_items LIMIT 0",
        "ALTER TABLE clipboard_items ADD COLUMN content_type TEXT NOT NULL DEFAULT 'text'",
        "Migration add content_type: ");
}

void ClipboardStore::migrateAddThumbnailPath() {
    migrateAddColumn("SELECT thumbnail_path FROM clipboard_items LIMIT 0",
                     "ALTER TABLE clipboard_items ADD COLUMN thumbnail_path TEXT",
                     "Migration add thumbnail_path: ");
    // The sweep of leftover pictures at every open reads the thumbnails' names through it
    // instead of every row of the history; it holds the rows of pictures only.
    if (auto error =
            execute(db, "CREATE INDEX IF NOT EXISTS idx_thumbnail_path ON "
                        "clipboard_items(thumbnail_path) WHERE thumbnail_path IS NOT NULL"))
        log.info("Migration add thumbnail index: " + *error);
}

void ClipboardStore::migrateAddCharacterCount() {
    // Entries from before stay uncounted (NULL) until a listing first loads them.
    migrateAddColumn("SELECT character_count FROM clipboard_items LIMIT 0",
                     "ALTER TABLE clipboard_items ADD COLUMN character_count INTEGER",
                     "Migration add character_count: ");
}

void ClipboardStore::migrateAddPinned() {
    // Entries from before are not pinned.
    migrateAddColumn("SELECT pinned FROM clipboard_items LIMIT 0",
                     "ALTER TABLE clipboard_items ADD COLUMN pinned INTEGER NOT NULL DEFAULT 0",
                     "Migration add pinned: ");
}

void ClipboardStore::migrateAddColumn(const char* probe, const char* alter,
                                      const char* failurePrefix) {
    if (Statement(db, probe).prepared())
        return;
    if (auto error = execute(db, alter))
        log.info(failurePrefix + *error);
}

void ClipboardStore::ensureImageDirectories() {
    for (const std::string& folder : {imagesDir(), thumbnailsDir()}) {
        if (auto failure = makePrivateFolder(folder, FolderLinks::Refused))
            log.error("Cannot create " + folder + ": " + failure->text);
    }
}

void ClipboardStore::beginChange() {
    blocked = false;
    if (!db || !opened.database)
        return;
    const DatabaseAtPath found = databaseAtPath(databaseFile(), opened);
    if (found == DatabaseAtPath::Same)
        return;
    const std::string path = databaseFile();
    const bool removed = found == DatabaseAtPath::Removed;
    if (!reopenDatabase(found))
        log.error(std::string("The history database was ") + (removed ? "removed" : "replaced") +
                  " while the program ran, and the one at " + path + " cannot be opened");
    else if (removed)
        log.info("The history database was removed while the program ran; a new one is made at " +
                 path + ".");
    else
        log.info("The history database was replaced while the program ran; the one now at " + path +
                 " is used.");
    if (onDatabaseFileChanged)
        onDatabaseFileChanged(found);
}

bool ClipboardStore::followDatabaseFile() {
    if (!db || !opened.database)
        return false;
    const DatabaseAtPath found = databaseAtPath(databaseFile(), opened);
    if (found == DatabaseAtPath::Same)
        return false;
    reopenDatabase(found);
    return true;
}

bool ClipboardStore::reopenDatabase(DatabaseAtPath found) {
    // What waits to be undone lives in the old connection.
    finishRemoval();
    // The builder indexes the old file through a connection of its own.
    indexBuilder.reset();
    // SQLite's last connection to a file deletes its log and shared-memory file by their names
    // as it closes, but not once the file has moved: those names belong to the new one now.
    sqlite3_close(db);
    db = nullptr;
    clearLeftFiles(databaseFile(), opened, found);
    opened = {};
    unpinned = UnpinnedCount();
    const bool isOpen = openDatabase();
    buildSearchIndex(building);
    return isOpen;
}

} // namespace snipwell
