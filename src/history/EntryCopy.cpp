// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/EntryCopy.h"

#include "Utils/Log.h"
#include "platform/Pasteboard.h"
#include "store/EntryPreviews.h"
#include "store/HistoryReading.h"

#include <QImage>

#include <filesystem>
#include <system_error>

namespace snipwell {

namespace {

// Writes one history entry to the pasteboard in the form its type calls for: file URLs, a decoded
// picture or a string. Each branch first obtains what it will write and clears the pasteboard only
// then, so a copy that returns false leaves the earlier clipboard contents in place.
constexpr Log log("HistoryViewModel");

std::vector<std::string> existingPaths(const std::string& content) {
    std::vector<std::string> paths;
    for (std::string& path : splitFilePaths(content)) {
        std::error_code error;
        // With an error code the check does not throw; a path that cannot be examined counts as
        // missing and is dropped, while the others keep their order.
        if (std::filesystem::exists(path, error))
            paths.push_back(std::move(path));
    }
    return paths;
}

std::optional<QImage> loadImage(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    QImage image(QString::fromStdString(path));
    // A file that exists but cannot be decoded as a picture gives a null image and is treated like
    // a missing one.
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

bool copyEntryToPasteboard(const ClipboardItem& item, Pasteboard& pasteboard,
                           HistoryReading* history) {
    if (item.contentType == ContentType::File) {
        const auto paths = existingPaths(item.content);
        if (paths.empty()) {
            log.info("All file paths are missing — nothing copied.");
            return false;
        }
        pasteboard.clearContents();
        pasteboard.writeFileUrls(paths);
        return true;
    }
    if (item.contentType == ContentType::Image) {
        const auto image = loadImage(item.content);
        if (!image) {
            log.info("Image file missing — nothing copied.");
            return false;
        }
        pasteboard.clearContents();
        pasteboard.writeImage(*image);
        return true;
    }
    if (item.hasFullContent) {
        pasteboard.clearContents();
        pasteboard.setString(item.content);
        return true;
    }
    // A long text was listed by its first part only; the whole is read now.
    const auto content = history ? history->fullContent(item.id) : std::nullopt;
    if (!content) {
        log.info("Entry is gone — nothing copied.");
        return false;
    }
    pasteboard.clearContents();
    pasteboard.setString(*content);
    return true;
}

} // namespace snipwell
