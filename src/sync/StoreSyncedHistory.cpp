// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/StoreSyncedHistory.h"

#include "Utils/Graphemes.h"
#include "Utils/Log.h"
#include "store/CopySequence.h"
#include "store/EntryPreviews.h"
#include "sync/HistoryMerge.h"
#include "sync/StoreSyncedHistorySql.h"

#include <filesystem>
#include <sstream>

namespace snipwell {

namespace {

// Stores the merged state of each entry in SQLite and makes the history's rows follow it.
// putEntryState writes the state to sync_entries, then inserts, updates or deletes the row in
// clipboard_items, depending on whether the state has content. entryState goes the other way and
// joins the content from the history row with the times, counts and pin from sync_entries. The
// history keeps whole seconds and the sync table milliseconds, so times are converted between the
// two. Successful changes to history rows set shownChanged; without an open database the calls do
// nothing.
constexpr Log log("Sync");

// Run at every opening, where IF NOT EXISTS leaves present tables as they are; a column added here
// would therefore not reach an existing database. Columns that may be NULL stand for absent
// values, and the CHECK on id allows a single row of clear marks.
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS sync_entries (content_hash TEXT PRIMARY KEY, content_device "
    "TEXT NOT NULL, source_app TEXT NOT NULL, first_copied_at INTEGER, last_copied_at INTEGER, "
    "last_copied_by TEXT NOT NULL, copy_counts TEXT NOT NULL, pinned INTEGER, pinned_at INTEGER, "
    "pinned_by TEXT NOT NULL, deleted_at INTEGER) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS sync_clear_marks (id INTEGER PRIMARY KEY CHECK (id = 1), "
    "cleared_all INTEGER, cleared_unpinned INTEGER);"
    "CREATE TABLE IF NOT EXISTS sync_devices (device TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT "
    "'', named_at INTEGER NOT NULL DEFAULT 0, last_record_at INTEGER, read_segment INTEGER NOT "
    "NULL DEFAULT 0, read_offset INTEGER NOT NULL DEFAULT 0, read_sequence INTEGER NOT NULL "
    "DEFAULT 0, has_read INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;";

// The history's rows keep whole seconds.
std::int64_t seconds(SyncTime at) {
    // Rounds down on both sides of zero, so an earlier time never lands on a later second: 1999
    // gives 1, -1 gives -1 and -1500 gives -2, where plain division would give 0 and -1 for the
    // last two.
    return at >= 0 ? at / 1000 : -((-at + 999) / 1000);
}

// Writes "id=count;" for each device, in the map's order, so equal counts give equal text.
// parseCounts reads it back.
std::string formatCounts(const std::map<DeviceId, std::int64_t>& counts) {
    std::string text;
    for (const auto& [device, count] : counts)
        text += device.hex() + "=" + std::to_string(count) + ";";
    return text;
}

std::map<DeviceId, std::int64_t> parseCounts(const std::string& text) {
    std::map<DeviceId, std::int64_t> counts;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        const auto equals = item.find('=');
        // Without '=' the whole item is tried as an id, and the test below then skips it. An item
        // whose id cannot be read is left out and the others are kept.
        const auto device = DeviceId::fromHex(item.substr(0, equals));
        if (device && equals != std::string::npos)
            counts[*device] = std::stoll(item.substr(equals + 1));
    }
    return counts;
}

// An id that cannot be read becomes the default DeviceId, so the rest of the entry's state stays
// usable.
DeviceId deviceOf(const std::string& hex) {
    return DeviceId::fromHex(hex).value_or(DeviceId{});
}

// Only a direct child counts: for the folder "images", "images/a.png" is inside and
// "images/old/a.png" is not. The paths are compared as written, without looking at the disk, and
// an empty folder holds nothing.
bool isInside(const std::string& path, const std::string& folder) {
    const auto parent = std::filesystem::path(path).parent_path();
    return !folder.empty() && parent == std::filesystem::path(folder);
}

} // namespace

using SyncSql::bindOptional;
using SyncSql::optionalColumn;

// The picture folders are taken to lie beside the database file. When opening fails, `db` stays
// null, which the other methods test for before they touch it.
StoreSyncedHistory::StoreSyncedHistory(const std::string& databaseFile, const DeviceId& ownDevice,
                                       PictureWriter pictures)
    : ownDevice(ownDevice), pictures(std::move(pictures)) {
    const auto folder = std::filesystem::path(databaseFile).parent_path();
    imagesFolder = (folder / "images").string();
    thumbnailsFolder = (folder / "thumbnails").string();
    // Without SQLITE_OPEN_CREATE a missing file is an error, so the history has to exist already.
    // SQLITE_OPEN_NOFOLLOW refuses a path that is a symbolic link.
    if (sqlite3_open_v2(databaseFile.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails; it holds the error text,
        // so the message is read first, and it still has to be closed.
        log.error("Failed to open the history for the sync folder: " + errorMessage(db));
        sqlite3_close(db);
        db = nullptr;
        return;
    }
    // Another connection may hold the lock on the same file; statements then wait this long before
    // they fail as busy.
    sqlite3_busy_timeout(db, lockWaitMilliseconds);
    if (auto error = execute(db, schema))
        log.error("Failed to create the sync tables: " + *error);
}

StoreSyncedHistory::~StoreSyncedHistory() {
    if (db)
        sqlite3_close(db);
}

// Gives nothing both when no row has this hash and when the query fails; callers cannot tell the
// two apart.
std::optional<StoreSyncedHistory::Row> StoreSyncedHistory::row(const std::string& contentHash) {
    Statement select(db, "SELECT id, content_type, content, source_app, copy_count, "
                         "first_copied_at, last_copied_at, pinned, thumbnail_path FROM "
                         "clipboard_items WHERE content_hash = ?");
    if (!select.prepared())
        return std::nullopt;
    select.bindText(1, contentHash);
    if (select.step() != SQLITE_ROW)
        return std::nullopt;
    Row found;
    found.id = select.int64(0);
    found.content.type = contentTypeFromName(select.text(1));
    // The history's own form of a path list becomes one path per line, as an EntryContent carries
    // it: /a and /b give "/a\n/b". show turns it back with joinFilePaths.
    if (found.content.type == ContentType::File) {
        for (const std::string& path : splitFilePaths(select.text(2)))
            found.content.data += (found.content.data.empty() ? "" : "\n") + path;
    } else if (found.content.type != ContentType::Image) {
        found.content.data = select.text(2);
    } else {
        found.thumbnailPath = select.text(8);
        found.content.data = select.text(2); // the picture's path, for its removal
    }
    found.sourceApp = select.text(3);
    found.copyCount = select.int64(4);
    found.firstCopiedAt = select.int64(5);
    found.lastCopiedAt = select.int64(6);
    found.pinned = select.int32(7) != 0;
    return found;
}

// Content comes only from the history row, so an entry with a sync state but no row is returned
// without content. Nothing is returned when neither table knows the hash.
std::optional<EntryState> StoreSyncedHistory::entryState(const std::string& contentHash) {
    if (!db)
        return std::nullopt;
    const auto held = row(contentHash);
    std::optional<EntryContent> content;
    if (held) {
        content = held->content;
        // For an image, row gives the path of a local file, which must not pass for picture bytes.
        // The type stays, so the state still says that there is content.
        if (content->type == ContentType::Image)
            content->data.clear();
    }
    Statement select(db, "SELECT content_device, source_app, first_copied_at, last_copied_at, "
                         "last_copied_by, copy_counts, pinned, pinned_at, pinned_by, deleted_at "
                         "FROM sync_entries WHERE content_hash = ?");
    if (!select.prepared())
        return std::nullopt;
    select.bindText(1, contentHash);
    EntryState state;
    state.contentHash = contentHash;
    state.content = content;
    if (select.step() != SQLITE_ROW) {
        if (!held)
            return std::nullopt;
        // Held before any record named it: this device's own copies.
        state.contentDevice = ownDevice;
        state.sourceApp = held->sourceApp;
        // Milliseconds were never kept for this row, so second 5 becomes 5000.
        state.firstCopiedAt = held->firstCopiedAt * 1000;
        state.lastCopiedAt = held->lastCopiedAt * 1000;
        state.lastCopiedBy = ownDevice;
        state.copyCounts[ownDevice] = held->copyCount;
        // The row gives no time of pinning, so the change is dated 0.
        if (held->pinned)
            state.pin = PinChange{true, 0};
        state.pinnedBy = ownDevice;
        return state;
    }
    state.contentDevice = deviceOf(select.text(0));
    state.sourceApp = select.text(1);
    state.firstCopiedAt = optionalColumn(select, 2);
    state.lastCopiedAt = optionalColumn(select, 3);
    state.lastCopiedBy = deviceOf(select.text(4));
    state.copyCounts = parseCounts(select.text(5));
    // putEntryState sets both pin columns or neither, so pinned_at is read without a NULL test of
    // its own.
    if (const auto pinned = optionalColumn(select, 6))
        state.pin = PinChange{*pinned != 0, select.int64(7)};
    state.pinnedBy = deviceOf(select.text(8));
    state.deletedAt = optionalColumn(select, 9);
    return state;
}

// The whole row is replaced, so the caller must pass the complete state and not just what changed.
// The content itself is not stored in sync_entries; it lives in the history row alone.
void StoreSyncedHistory::putEntryState(const EntryState& state, const ImageBytes& image) {
    if (!db)
        return;
    Statement put(db, "INSERT OR REPLACE INTO sync_entries (content_hash, content_device, "
                      "source_app, first_copied_at, last_copied_at, last_copied_by, copy_counts, "
                      "pinned, pinned_at, pinned_by, deleted_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                      "?, ?, ?)");
    if (!put.prepared())
        return;
    put.bindText(1, state.contentHash);
    put.bindText(2, state.contentDevice.hex());
    put.bindText(3, state.sourceApp);
    bindOptional(put, 4, state.firstCopiedAt);
    bindOptional(put, 5, state.lastCopiedAt);
    put.bindText(6, state.lastCopiedBy.hex());
    put.bindText(7, formatCounts(state.copyCounts));
    bindOptional(put, 8,
                 state.pin ? std::optional<std::int64_t>(state.pin->pinned ? 1 : 0) : std::nullopt);
    bindOptional(put, 9, state.pin ? std::optional(state.pin->at) : std::nullopt);
    put.bindText(10, state.pinnedBy.hex());
    bindOptional(put, 11, state.deletedAt);
    // If the state cannot be kept, the history is left untouched, so it does not show a change
    // that the sync table lacks.
    if (put.step() != SQLITE_DONE)
        return log.error("Failed to keep an entry's sync state: " + errorMessage(db));
    // Whether a row exists decides between update and insert in show. A state without content
    // removes the row, while its line in sync_entries stays and keeps deletedAt and the counts for
    // later merges.
    const auto held = row(state.contentHash);
    if (state.content)
        show(state, held, image);
    else if (held)
        remove(*held);
}

void StoreSyncedHistory::show(const EntryState& state, const std::optional<Row>& held,
                              const ImageBytes& image) {
    const std::int64_t last = seconds(state.lastCopiedAt.value_or(0));
    const std::int64_t first = seconds(state.firstCopiedAt.value_or(0));
    // The hash identifies the content, so a row already there keeps its content, preview and
    // picture; only the count, times, source, pin and sequence may change.
    if (held) {
        // A newer copy from another device takes the next copy sequence, as one made here.
        const std::string sql = "UPDATE clipboard_items SET copy_count = ?1, first_copied_at = "
                                "?2, last_copied_at = ?3, source_app = ?4, pinned = ?5, copy_seq "
                                "= CASE WHEN last_copied_at IS ?3 THEN copy_seq ELSE " +
                                std::string(nextCopySequence) + " END WHERE id = ?6";
        // The right-hand sides of an UPDATE see the old row, so the CASE compares the previous
        // last_copied_at with the new one although the same statement sets it. The comparison is
        // in whole seconds: going from 12300 to 12900 ms keeps the sequence.
        Statement update(db, sql.c_str());
        if (!update.prepared())
            return;
        // A shown entry counts at least one copy, even if the state's count is 0.
        update.bindInt64(1, std::max<std::int64_t>(state.copyCount(), 1));
        // The first copy can only move back: a row with 100 keeps it against 120 and takes 80.
        update.bindInt64(2, std::min(first, held->firstCopiedAt));
        update.bindInt64(3, last);
        update.bindText(4, state.sourceApp);
        update.bindInt(5, state.pinned() ? 1 : 0);
        update.bindInt64(6, held->id);
        if (update.step() != SQLITE_DONE)
            return log.error("Failed to update a synced entry: " + errorMessage(db));
        shownChanged = true;
        return;
    }
    // Relies on putEntryState, which calls show only for a state with content.
    const EntryContent& content = *state.content;
    if (content.type == ContentType::Text) {
        insertRow(state, content.data, makeTextPreview(content.data), nullptr);
        return;
    }
    if (content.type == ContentType::File) {
        std::vector<std::string> paths;
        std::istringstream in(content.data);
        for (std::string path; std::getline(in, path);)
            paths.push_back(path);
        insertRow(state, joinFilePaths(paths), makeFilePreview(paths), nullptr);
        return;
    }
    // The picture is asked for only here, so updating a row that exists never loads one. An entry
    // left out at this point still has its sync state, and a later putEntryState with a picture
    // can show it.
    if (content.type != ContentType::Image || !image || !pictures)
        return;
    const auto png = image();
    // The writer runs only if the bytes were found. If either step gives nothing, no row is
    // inserted, so none points to a missing picture.
    const auto picture = png ? pictures(state.contentHash, *png) : std::nullopt;
    if (!picture)
        return log.error("The picture of a synced image entry is missing; it is not shown");
    insertRow(state, picture->imagePath, picture->preview, &picture->thumbnailPath);
}

// `content` is what goes into the column, which for an image is the picture's path and not the
// data in the state. `thumbnail` is null for texts and files and stored as NULL.
bool StoreSyncedHistory::insertRow(const EntryState& state, const std::string& content,
                                   const std::string& preview, const std::string* thumbnail) {
    Statement insert(db, "INSERT INTO clipboard_items (content, content_hash, preview, "
                         "content_type, thumbnail_path, source_app, copy_count, first_copied_at, "
                         "last_copied_at, character_count, pinned) VALUES (?, ?, ?, ?, ?, ?, ?, "
                         "?, ?, ?, ?)");
    if (!insert.prepared()) {
        log.error("Failed to insert a synced entry: " + errorMessage(db));
        return false;
    }
    const ContentType type = state.content->type;
    insert.bindTextInPlace(1, content);
    insert.bindText(2, state.contentHash);
    insert.bindText(3, preview);
    insert.bindText(4, std::string(contentTypeName(type)));
    if (thumbnail)
        insert.bindText(5, *thumbnail);
    else
        insert.bindNull(5);
    insert.bindText(6, state.sourceApp);
    insert.bindInt64(7, std::max<std::int64_t>(state.copyCount(), 1));
    insert.bindInt64(8, seconds(state.firstCopiedAt.value_or(0)));
    insert.bindInt64(9, seconds(state.lastCopiedAt.value_or(0)));
    // Characters are counted as graphemes, what a reader sees as one, and for texts only; other
    // types get NULL.
    if (type == ContentType::Text)
        insert.bindInt64(10, static_cast<std::int64_t>(graphemeCount(content)));
    else
        insert.bindNull(10);
    insert.bindInt(11, state.pinned() ? 1 : 0);
    if (insert.step() != SQLITE_DONE) {
        log.error("Failed to insert a synced entry: " + errorMessage(db));
        return false;
    }
    shownChanged = true;
    return true;
}

// The row goes first and the files follow only once it is gone, so a failed delete does not leave
// a row without its picture.
void StoreSyncedHistory::remove(const Row& held) {
    Statement remove(db, "DELETE FROM clipboard_items WHERE id = ?");
    if (!remove.prepared())
        return;
    remove.bindInt64(1, held.id);
    if (remove.step() != SQLITE_DONE)
        return log.error("Failed to remove a synced entry: " + errorMessage(db));
    shownChanged = true;
    if (held.content.type != ContentType::Image)
        return;
    // With an error code the removal does not throw; a file that is already gone or cannot be
    // deleted changes nothing for the entry.
    std::error_code ignored;
    // The path comes from the database, so a file is deleted only if it lies directly in the
    // history's own folder; a picture elsewhere is left alone.
    if (isInside(held.content.data, imagesFolder))
        std::filesystem::remove(held.content.data, ignored);
    if (isInside(held.thumbnailPath, thumbnailsFolder))
        std::filesystem::remove(held.thumbnailPath, ignored);
}

// Filters twice, because the rows know only seconds. For 12300 the query asks for rows up to
// second 12, which also lets in a copy made at 12900; the exact time in the entry's state then
// drops it.
std::vector<EntryState> StoreSyncedHistory::shownEntriesCopiedUpTo(SyncTime at) {
    std::vector<EntryState> list;
    if (!db)
        return list;
    Statement select(db, "SELECT content_hash FROM clipboard_items WHERE last_copied_at <= ?");
    if (!select.prepared())
        return list;
    select.bindInt64(1, seconds(at));
    std::vector<std::string> hashes;
    // The hashes are collected before entryState runs its own queries on the same connection, so
    // the walk over the table is finished by then.
    while (select.step() == SQLITE_ROW)
        hashes.push_back(select.text(0));
    for (const std::string& hash : hashes) {
        auto state = entryState(hash);
        // A row may have gone since the query, and a state may lack a last copy time; neither
        // belongs in the list.
        if (state && state->content && state->lastCopiedAt && *state->lastCopiedAt <= at)
            list.push_back(std::move(*state));
    }
    return list;
}

} // namespace snipwell
