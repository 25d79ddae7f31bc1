#include "store/ClipboardStore.h"

#include "Utils/Log.h"
#include "Utils/SHA256Helper.h"
#include "platform/Clock.h"
#include "settings/Preferences.h"
#include "store/EntryPreviews.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <memory>
#include <utility>
#include <variant>

namespace snipwell {

namespace {

const Log log("ClipboardStore");

constexpr const char* schemaStatement =
    "CREATE TABLE IF NOT EXISTS clipboard_items ( id INTEGER PRIMARY KEY AUTOINCREMENT, content "
    "TEXT NOT NULL, content_hash TEXT NOT NULL UNIQUE, preview TEXT NOT NULL, content_type TEXT "
    "NOT NULL DEFAULT 'text', source_app TEXT NOT NULL DEFAULT '', thumbnail_path TEXT, "
    "copy_count INTEGER NOT NULL DEFAULT 1, first_copied_at INTEGER NOT NULL, last_copied_at "
    "INTEGER NOT NULL ); CREATE INDEX IF NOT EXISTS idx_last_copied_at ON "
    "clipboard_items(last_copied_at);";

constexpr const char* renewStatement =
    "UPDATE clipboard_items SET copy_count = copy_count + 1, last_copied_at = ?, source_app = ? "
    "WHERE content_hash = ?";

constexpr const char* selectColumns =
    "SELECT id, content, content_hash, preview, content_type, thumbnail_path, source_app, "
    "copy_count, first_copied_at, last_copied_at FROM clipboard_items ";

constexpr std::int64_t secondsPerDay = 86400;

// How long a statement waits for another connection's lock (a second reader of the file, a
// backup) before it gives up; without it a capture is lost to "database is locked" at once.
constexpr int lockWaitMilliseconds = 2000;

// One prepared statement, finalized when it goes out of scope.
class Statement final {
public:
    Statement(sqlite3* db, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        result = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
        handle.reset(raw);
    }
    bool prepared() const { return result == SQLITE_OK && handle; }

    // Bound with its byte length, so a text holding a NUL byte is stored whole.
    void bindText(int index, const std::string& text) {
        sqlite3_bind_text64(handle.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
    }
    void bindInt64(int index, std::int64_t value) {
        sqlite3_bind_int64(handle.get(), index, value);
    }
    void bindInt(int index, int value) { sqlite3_bind_int(handle.get(), index, value); }
    int step() { return sqlite3_step(handle.get()); }

    std::string text(int column) const {
        const auto* bytes = sqlite3_column_text(handle.get(), column);
        if (!bytes)
            return {};
        return std::string(reinterpret_cast<const char*>(bytes),
                           static_cast<std::size_t>(sqlite3_column_bytes(handle.get(), column)));
    }
    std::int64_t int64(int column) const { return sqlite3_column_int64(handle.get(), column); }
    int int32(int column) const { return sqlite3_column_int(handle.get(), column); }

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> handle;
    int result = SQLITE_ERROR;
};

std::string errorMessage(sqlite3* db) {
    const char* message = sqlite3_errmsg(db);
    return message ? message : "Unknown error";
}

// Runs one or more statements; the error text of a failure ("unknown" when SQLite gives none).
std::optional<std::string> execute(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return std::nullopt;
    std::string text = error ? error : "unknown";
    sqlite3_free(error);
    return text;
}

// Creates the folder and its parents; succeeds when it is already there, fails when a file
// stands in its place.
std::optional<std::error_code> createFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!error && !std::filesystem::is_directory(path, error) && !error)
        error = std::make_error_code(std::errc::file_exists);
    if (error)
        return error;
    return std::nullopt;
}

TimePoint timePoint(std::int64_t seconds) {
    // Keeps corrupt values inside what a nanosecond clock can hold (about ±292 years).
    constexpr std::int64_t limit = 9'000'000'000;
    const std::int64_t bounded = std::clamp(seconds, -limit, limit);
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(
        std::chrono::duration<double>(static_cast<double>(bounded))));
}

// The ten columns of selectColumns, in their order.
ClipboardItem rowToItem(const Statement& statement) {
    ClipboardItem item;
    item.id = statement.int64(0);
    item.content = statement.text(1);
    item.contentHash = statement.text(2);
    item.preview = statement.text(3);
    item.contentType = statement.text(4);
    item.thumbnailPath = statement.text(5);
    item.sourceApp = statement.text(6);
    item.copyCount = statement.int32(7);
    item.firstCopiedAt = timePoint(statement.int64(8));
    item.lastCopiedAt = timePoint(statement.int64(9));
    return item;
}

int boundedLimit(long limit) {
    return static_cast<int>(std::clamp<long>(limit, INT_MIN, INT_MAX));
}

using ImageFiles = std::vector<std::pair<std::string, std::string>>;

ImageFiles collectImageFiles(Statement& statement) {
    ImageFiles files;
    if (!statement.prepared())
        return files;
    while (statement.step() == SQLITE_ROW)
        files.emplace_back(statement.text(0), statement.text(1));
    return files;
}

void removeImageFiles(const ImageFiles& files) {
    for (const auto& [image, thumbnail] : files) {
        for (const std::string* path : {&image, &thumbnail}) {
            std::error_code error;
            if (path->empty() || !std::filesystem::exists(*path, error))
                continue;
            if (!std::filesystem::remove(*path, error) && error)
                log.info("Failed to delete image file " + *path + ": " + error.message());
        }
    }
}

using Binding = ClipboardStore::Binding;

// Inserts one new row. False when the statement could not be prepared, in which case the
// capture ends without retention; a failed step is logged and still counts as done.
bool insertRow(sqlite3* db, const char* sql, std::initializer_list<Binding> values,
               const char* prepareFailure, const char* stepFailure) {
    Statement insert(db, sql);
    if (!insert.prepared()) {
        log.error(prepareFailure + errorMessage(db));
        return false;
    }
    int index = 1;
    for (const auto& value : values) {
        if (const auto* text = std::get_if<std::string>(&value))
            insert.bindText(index++, *text);
        else
            insert.bindInt64(index++, std::get<std::int64_t>(value));
    }
    if (insert.step() != SQLITE_DONE)
        log.error(stepFailure + errorMessage(db));
    return true;
}

} // namespace

ClipboardStore::ClipboardStore(std::optional<std::string> baseFolder, const SettingsStore& settings,
                               const Clock& clock)
    : baseFolder(std::move(baseFolder)), settings(settings), clock(clock) {
    if (this->baseFolder && this->baseFolder->empty())
        this->baseFolder.reset();
    openDatabase();
}

ClipboardStore::~ClipboardStore() {
    if (db)
        sqlite3_close(db);
}

std::string ClipboardStore::imagesDir() const {
    return baseFolder ? *baseFolder + "/Snipwell/images" : std::string();
}

std::string ClipboardStore::thumbnailsDir() const {
    return baseFolder ? *baseFolder + "/Snipwell/thumbnails" : std::string();
}

void ClipboardStore::openDatabase() {
    if (!baseFolder) {
        log.error("Cannot find Application Support directory");
        return;
    }
    const std::string dataFolder = *baseFolder + "/Snipwell";
    const std::string databaseFile = dataFolder + "/snipwell.sqlite3";
    if (auto error = createFolder(dataFolder)) {
        log.error("Failed to create database directory: " + error->message());
        return;
    }
    if (sqlite3_open(databaseFile.c_str(), &db) != SQLITE_OK) {
        log.error("Failed to open database: " + errorMessage(db));
        return;
    }
    sqlite3_busy_timeout(db, lockWaitMilliseconds);
    createTable();
    migrateAddSourceApp();
    migrateAddContentType();
    migrateAddThumbnailPath();
    ensureImageDirectories();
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
        if (auto error = createFolder(folder))
            log.error("Cannot create " + folder + ": " + error->message());
    }
}

std::int64_t ClipboardStore::currentSeconds() const {
    const double now = clock.now();
    if (std::isnan(now))
        return 0;
    constexpr double limit = 9223372036854775808.0; // 2^63
    return static_cast<std::int64_t>(std::clamp(now, -limit, std::nextafter(limit, 0.0)));
}

bool ClipboardStore::renewExisting(const std::string& hash, const std::string& sourceApp,
                                   std::int64_t now) {
    Statement update(db, renewStatement);
    if (!update.prepared())
        return false;
    update.bindInt64(1, now);
    update.bindText(2, sourceApp);
    update.bindText(3, hash);
    return update.step() == SQLITE_DONE && sqlite3_changes(db) >= 1;
}

void ClipboardStore::recordCapture(const std::string& hash, const std::string& sourceApp,
                                   std::int64_t now, const char* insertStatement,
                                   std::initializer_list<Binding> values,
                                   const char* prepareFailure, const char* stepFailure) {
    if (renewExisting(hash, sourceApp, now) ||
        insertRow(db, insertStatement, values, prepareFailure, stepFailure))
        runRetention();
}

void ClipboardStore::insertOrUpdate(const std::string& content, const std::string& sourceApp) {
    if (!db)
        return;
    const std::string hash = sha256(content);
    const std::string preview = makeTextPreview(content);
    const std::int64_t now = currentSeconds();
    recordCapture(hash, sourceApp, now,
                  "INSERT INTO clipboard_items (content, content_hash, preview, content_type, "
                  "source_app, copy_count, first_copied_at, last_copied_at) VALUES (?, ?, ?, "
                  "'text', ?, 1, ?, ?)",
                  {content, hash, preview, sourceApp, now, now},
                  "Prepare insert failed: ", "Insert failed: ");
}

void ClipboardStore::insertOrUpdateImage(const std::string& imagePath,
                                         const std::string& thumbnailPath, const std::string& hash,
                                         const std::string& preview, const std::string& sourceApp) {
    if (!db)
        return;
    const std::int64_t now = currentSeconds();
    // A known image keeps the files of its first capture; the paths given now are not stored.
    recordCapture(hash, sourceApp, now,
                  "INSERT INTO clipboard_items (content, content_hash, preview, content_type, "
                  "thumbnail_path, source_app, copy_count, first_copied_at, last_copied_at) "
                  "VALUES (?, ?, ?, 'image', ?, ?, 1, ?, ?)",
                  {imagePath, hash, preview, thumbnailPath, sourceApp, now, now},
                  "Prepare image insert failed: ", "Image insert failed: ");
}

void ClipboardStore::insertOrUpdateFile(const std::vector<std::string>& paths,
                                        const std::string& sourceApp) {
    if (!db || paths.empty())
        return;
    const std::string content = joinFilePaths(paths);
    const std::string hash = sha256("file|" + content);
    const std::string preview = makeFilePreview(paths);
    const std::int64_t now = currentSeconds();
    recordCapture(hash, sourceApp, now,
                  "INSERT INTO clipboard_items (content, content_hash, preview, content_type, "
                  "source_app, copy_count, first_copied_at, last_copied_at) VALUES (?, ?, ?, "
                  "'file', ?, 1, ?, ?)",
                  {content, hash, preview, sourceApp, now, now},
                  "Prepare file insert failed: ", "File insert failed: ");
}

std::vector<ClipboardItem>
ClipboardStore::fetchRecent(const std::optional<std::string>& searchQuery, long limit) const {
    if (!db)
        return {};
    const bool searching = searchQuery && !isBlankSearchQuery(*searchQuery);
    const std::string sql =
        std::string(selectColumns) +
        (searching ? "WHERE content LIKE ? COLLATE NOCASE OR preview LIKE ? COLLATE NOCASE OR "
                     "source_app LIKE ? COLLATE NOCASE OR content_type LIKE ? COLLATE NOCASE "
                   : "") +
        "ORDER BY last_copied_at DESC LIMIT ?";
    Statement query(db, sql.c_str());
    if (!query.prepared()) {
        log.error("Query failed: " + errorMessage(db));
        return {};
    }
    int limitIndex = 1;
    if (searching) {
        // The query keeps its spaces and its LIKE wildcards.
        const std::string pattern = "%" + *searchQuery + "%";
        for (int index = 1; index <= 4; ++index)
            query.bindText(index, pattern);
        limitIndex = 5;
    }
    query.bindInt(limitIndex, boundedLimit(limit));
    std::vector<ClipboardItem> items;
    while (query.step() == SQLITE_ROW)
        items.push_back(rowToItem(query));
    return items;
}

void ClipboardStore::incrementCopyCount(std::int64_t id) {
    if (!db)
        return;
    const std::int64_t now = currentSeconds();
    Statement update(db, "UPDATE clipboard_items SET copy_count = copy_count + 1, "
                         "last_copied_at = ? WHERE id = ?");
    if (!update.prepared())
        return;
    update.bindInt64(1, now);
    update.bindInt64(2, id);
    if (update.step() != SQLITE_DONE)
        log.error("incrementCopyCount failed: " + errorMessage(db));
}

void ClipboardStore::runRetention() {
    cleanupByDays();
    cleanupByCount();
}

void ClipboardStore::cleanupByDays() {
    const std::int64_t days = Preferences::maxRetentionDays.wrappedValue(settings);
    // Above this many days the span no longer fits in seconds; no entry can be that old.
    constexpr std::int64_t largestDays = INT64_MAX / secondsPerDay;
    if (days < 1 || days > largestDays)
        return;
    std::int64_t cutoff = 0;
    if (__builtin_sub_overflow(currentSeconds(), days * secondsPerDay, &cutoff))
        return;
    Statement select(db, "SELECT content, thumbnail_path FROM clipboard_items WHERE "
                         "last_copied_at < ? AND content_type = 'image'");
    if (select.prepared())
        select.bindInt64(1, cutoff);
    const ImageFiles files = collectImageFiles(select);
    Statement remove(db, "DELETE FROM clipboard_items WHERE last_copied_at < ?");
    if (!remove.prepared())
        return;
    remove.bindInt64(1, cutoff);
    if (remove.step() != SQLITE_DONE) {
        // The entries are still there, so their pictures stay as well.
        log.error("cleanupByDays failed: " + errorMessage(db));
        return;
    }
    removeImageFiles(files);
}

void ClipboardStore::cleanupByCount() {
    const std::int64_t limit = Preferences::maxItemCount.wrappedValue(settings);
    if (limit < 1)
        return;
    Statement count(db, "SELECT COUNT(*) FROM clipboard_items");
    if (!count.prepared() || count.step() != SQLITE_ROW)
        return;
    const std::int64_t excess = count.int32(0) - limit;
    if (excess <= 0)
        return;
    Statement select(db, "SELECT content, thumbnail_path FROM clipboard_items WHERE id IN ( "
                         "SELECT id FROM clipboard_items ORDER BY last_copied_at ASC, id ASC "
                         "LIMIT ? ) AND content_type = 'image'");
    if (select.prepared())
        select.bindInt(1, static_cast<int>(excess));
    const ImageFiles files = collectImageFiles(select);
    Statement remove(db, "DELETE FROM clipboard_items WHERE id IN ( SELECT id FROM "
                         "clipboard_items ORDER BY last_copied_at ASC, id ASC LIMIT ? )");
    if (!remove.prepared())
        return;
    remove.bindInt(1, static_cast<int>(excess));
    if (remove.step() != SQLITE_DONE) {
        // The entries are still there, so their pictures stay as well.
        log.error("cleanupByCount failed: " + errorMessage(db));
        return;
    }
    removeImageFiles(files);
}

void ClipboardStore::deleteAll() {
    if (!db)
        return;
    if (auto error = execute(db, "DELETE FROM clipboard_items"))
        log.error("deleteAll failed: " + *error);
    deleteImageDirectories();
}

void ClipboardStore::deleteImageDirectories() {
    for (const std::string& folder : {imagesDir(), thumbnailsDir()}) {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
}

} // namespace snipwell
