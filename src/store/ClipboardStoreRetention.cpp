// The store's retention (by age, then by count) and the image files it removes with the rows.

#include "store/ClipboardStore.h"

#include "Utils/Log.h"
#include "Utils/TimeUnits.h"
#include "settings/Preferences.h"
#include "store/Statement.h"

#include <climits>
#include <filesystem>
#include <utility>
#include <vector>

namespace snipwell {

namespace {

const Log log("ClipboardStore");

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

} // namespace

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

void ClipboardStore::deleteImageDirectories() {
    for (const std::string& folder : {imagesDir(), thumbnailsDir()}) {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
}

} // namespace snipwell
