// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ClipboardItem.h"
#include "store/DatabaseFileWatch.h"
#include "store/EntryCount.h"
#include "store/HistoryChange.h"
#include "store/LockWait.h"
#include "store/SavingHealth.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace snipwell {

class Clock;
class SearchIndexBuilder;
class SettingsStore;
struct FileProblem;

// Who indexes the entries of a history from before its search index: a thread the store starts
// at once, or the caller (tests that look at a build half done).
enum class IndexBuilding { InBackground, ByCaller };

// The history database: one SQLite connection, the schema and its migrations, insert-or-update
// by content hash for text, image and file captures, listing and search, copy counts,
// retention by age and count, and clearing. Every failure is logged and ends the operation
// with no result; nothing is thrown.
class ClipboardStore final {
public:
    // `baseFolder` is the folder that holds "Snipwell" (the user's data home); nothing when
    // the platform knows none. Construction opens the database, creates or upgrades the schema
    // and creates the image folders. `settings` supplies the retention limits and `clock` the
    // time; both must outlive the store. Entries from before the search index are indexed
    // meanwhile, as `building` says. A statement waits `lockWait` for another program's lock.
    ClipboardStore(std::optional<std::string> baseFolder, const SettingsStore& settings,
                   const Clock& clock, IndexBuilding building = IndexBuilding::InBackground,
                   std::chrono::milliseconds lockWait = defaultLockWait);
    ~ClipboardStore();
    ClipboardStore(const ClipboardStore&) = delete;
    ClipboardStore& operator=(const ClipboardStore&) = delete;

    // Text capture.
    void insertOrUpdate(const std::string& content, const std::string& sourceApp);
    void insertOrUpdateFile(const std::vector<std::string>& paths, const std::string& sourceApp);
    void insertOrUpdateImage(const std::string& imagePath, const std::string& thumbnailPath,
                             const std::string& hash, const std::string& preview,
                             const std::string& sourceApp);

    // At most `limit` entries, newest first; filtered by `searchQuery` unless it is absent or
    // whitespace only. Empty when the database is unavailable or the query fails.
    std::vector<ClipboardItem> fetchRecent(const std::optional<std::string>& searchQuery,
                                           long limit) const;
    // The whole content of an entry, which a listing cuts short for a long text; nothing when
    // there is no such entry.
    std::optional<std::string> fullContent(std::int64_t id) const;
    void incrementCopyCount(std::int64_t id);
    // The three removals the user makes can be undone, the last of them until the next one, until
    // finishRemoval() or until the store closes: the rows wait in a table of this connection's
    // own (so after a restart there is nothing to undo), their picture files stay, and the change
    // is told (stamped with the time of the removal) once the removal is final.
    //
    // Removes one entry; an image entry's files go when the removal is final, and only when they
    // lie inside the image folders. False when there was no such entry or the delete failed.
    bool deleteEntry(std::int64_t id);
    // Removes every entry; their pictures go when the removal is final.
    void deleteAll();
    // Removes every entry that is not pinned; the pinned ones stay.
    void deleteAllUnpinned();
    // Brings back what the last removal took, with its pins, copy counts, image texts and picture
    // files; an entry whose content was copied again meanwhile stays as that copy made it. False
    // when there is nothing to bring back or the insert failed (then it can be tried again).
    bool undoRemoval();
    // Makes the last removal final: the picture files that no entry names go, and its changes are
    // told. Nothing when no removal waits.
    void finishRemoval();
    bool hasUndoableRemoval() const { return pendingRemoval.has_value(); }
    // False when there is no such entry or the update failed.
    bool setPinned(std::int64_t id, bool pinned);
    std::int64_t pinnedCount() const;
    // How many entries the history keeps, pinned or not; 0 when the database is unavailable.
    std::int64_t entryCount() const;

    // Applies the count and age limits now, as after a capture: for entries another connection
    // added (the sync's). Nothing of it is told to onHistoryChange.
    void applyRetention();

    // True when the last change (a capture, a copy count, a delete, a pin, a clear) was not
    // made because another program held the database's write lock longer than the store waits
    // for it. Nothing of it was written, and it is not logged as a failure: it can be made
    // again once the lock is gone.
    bool lastChangeBlocked() const { return blocked; }

    // Tells the store that a capture's picture files could not be written, so that the user
    // hears of it as of a failed insert.
    void imageFilesFailed(const FileProblem& problem);
    // Called, on the thread that saves, when copies stop being saved for a new cause and when
    // saving works again (each also logged once).
    std::function<void(const SavingNotice&)> onSavingNotice;

    // Called, on the thread that writes, when a change found the database file removed or
    // replaced since this connection opened it and the connection was opened again on the file
    // now at the path (a new one when it was removed), before the change was made there. Each
    // is also logged.
    std::function<void(DatabaseAtPath)> onDatabaseFileChanged;
    // Opens the database again when the file this connection opened was removed or replaced
    // since (a new one when none stands at the path), without a log line: for a connection that
    // hears of it from the one that wrote. True when it did. A change checks by itself.
    bool followDatabaseFile();

    // Called, on the thread that writes, after each change made of a capture or for the user
    // (never for retention's removals, nor for a change that failed or found nothing to change).
    std::function<void(const HistoryChange&)> onHistoryChange;

    // Where a damaged database file was moved aside at the start, so that the user can be told.
    const std::optional<std::string>& movedAsideDatabase() const { return movedAsideTo; }

    // True when every page of the file now in use was read at its open and found sound (a new
    // file counts): a check of the whole file at idle would find nothing more.
    bool databaseCheckedWhole() const { return checkedWhole; }
    // True while entries from before the search index are still being indexed.
    bool searchIndexBuilding() const;
    // For a check of the whole file made while the program runs (WholeFileCheck) that found it
    // damaged: moves it aside as the open moves a damaged one, with everything recorded in it
    // so far, and goes on in a new one; where it went. When it cannot be moved it stays in use,
    // and the next open checks every page again; nothing then. Nothing either when another
    // file stands at the path by now. Logged.
    std::optional<std::string> moveDamagedDatabaseAside(const std::string& reason);

    // Absolute folder paths for the image files; empty when there is no base folder.
    std::string imagesDir() const;
    std::string thumbnailsDir() const;
    // The database file, for a reader's connection of its own; empty without a base folder.
    std::string databaseFile() const;
    // The database file a store of that base folder opens; empty without one.
    static std::string databaseFileIn(const std::optional<std::string>& baseFolder);

private:
    // True when the connection is open and the schema in place.
    bool openDatabase();
    // Closes the connection and opens the file at the path, after clearing the files the old
    // one left there.
    bool reopenDatabase(DatabaseAtPath found);
    void createTable();
    void migrateAddSourceApp();
    void migrateAddContentType();
    void migrateAddThumbnailPath();
    void migrateAddCharacterCount();
    void migrateAddPinned();
    void migrateAddColumn(const char* probe, const char* alter, const char* failurePrefix);
    void ensureImageDirectories();
    void buildSearchIndex(IndexBuilding how);

    std::int64_t currentSeconds() const;
    // In ClipboardStoreChanges.cpp: onHistoryChange with the time now; the change with the time
    // now; the entry's row as it is for the changes that name it by id.
    void postChange(HistoryChange change) const;
    HistoryChange stamped(HistoryChange change) const;
    std::optional<HistoryChange> describeEntry(std::int64_t id) const;
    // One capture as it is inserted when its hash is new; `thumbnailPath` only for an image.
    struct Capture {
        const std::string& content;
        std::string hash;
        std::string preview;
        ContentType contentType;
        const std::string* thumbnailPath;
        const std::string& sourceApp;
        const char* prepareFailure;
        const char* stepFailure;
        std::optional<std::size_t> characterCount;
    };
    // The update half of insert-or-update: true when a row with this hash was renewed (false,
    // with the change blocked, when the lock is taken).
    bool renewExisting(const std::string& hash, const std::string& sourceApp, std::int64_t now);
    // Inserts one new row. False when the statement could not be prepared or the lock is taken,
    // in which case the capture ends without retention; a failed step is logged and still
    // counts as done.
    bool insertRow(const Capture& capture, std::int64_t now);
    // Insert-or-update of one capture: renews the row with its hash, or inserts a new one;
    // retention follows unless the insert could not be prepared.
    void recordCapture(const Capture& capture);
    // Starts a change: it is not blocked until a statement of it finds the lock taken. The
    // database file is first checked against the one opened; a removed or replaced one is
    // followed.
    void beginChange();
    // True, and the change is blocked, when `result` is another connection's lock.
    bool lockTaken(int result);
    void noteDatabaseFailure();
    // Without a data home nothing was ever saved, and there is nothing to tell.
    void noteNoDatabase();
    void noteSaving(const std::optional<SavingNotice>& notice);
    // The picture and thumbnail paths of removed image entries.
    using ImageFiles = std::vector<std::pair<std::string, std::string>>;
    // In ClipboardStoreRetention.cpp: by age, then by count, in one transaction, then the image
    // files of the removed rows.
    void runRetention();
    ImageFiles cleanupByDays();
    ImageFiles cleanupByCount();
    // What a removal that can still be undone took: its pictures and its changes, stamped.
    struct PendingRemoval {
        ImageFiles files;
        std::vector<HistoryChange> changes;
    };
    // Finishes the last removal and keeps the rows that `where` (SQL, or all of them) selects in
    // the table a removal waits in; false when they could not be kept.
    bool keepForUndo(const std::string& where);
    // After the rows went: the removal waits with its pictures and its change.
    void awaitUndo(std::optional<HistoryChange> change);
    void dropUndoTable();
    // The DELETE of one row; false when it removed none (logged unless blocked or not found).
    bool removeRow(std::int64_t id);
    // The files of the list that no entry names any more.
    void removeUnnamedImageFiles(const ImageFiles& files);
    // Removes the files in the image folders that no row names and that are older than a
    // minute: what a crash between writing an image and inserting its row leaves behind
    // (younger ones may belong to a capture still on its way). The others are tightened to
    // 0600.
    void removeOrphanImageFiles();
    static constexpr std::int64_t orphanMinimumAgeSeconds = 60;

    std::optional<std::string> baseFolder;
    const SettingsStore& settings;
    const Clock& clock;
    // Absent until openDatabase() has called sqlite3_open; then kept, even after a failed open,
    // until another file stands at the path.
    sqlite3* db = nullptr;
    // The files the connection opened, to tell when another stands at the path.
    DatabaseFiles opened;
    IndexBuilding building;
    std::chrono::milliseconds lockWait;
    std::optional<std::string> movedAsideTo;
    bool checkedWhole = false;
    // Set when damage found while the program ran could not be moved aside: the file is then
    // not marked as closed cleanly.
    bool damageFound = false;
    SavingHealth savingHealth;
    bool blocked = false;
    UnpinnedCount unpinned;
    std::optional<PendingRemoval> pendingRemoval;
    // Stopped before the connection closes.
    std::unique_ptr<SearchIndexBuilder> indexBuilder;
};

} // namespace snipwell
