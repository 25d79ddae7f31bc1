#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace snipwell {

using TimePoint = std::chrono::system_clock::time_point;

// One history entry, a plain value identified by `id`.
// contentType "text": `content` is the copied text; "image": `content` is the absolute path of
// the stored PNG and `thumbnailPath` that of its thumbnail; "file": `content` is the copied file
// paths joined by single line feeds.
struct ClipboardItem {
    std::int64_t id = 0;
    std::string content;
    std::string contentHash;
    std::string preview;
    std::string contentType;
    std::optional<std::string> thumbnailPath;
    std::string sourceApp;
    long copyCount = 0;
    TimePoint firstCopiedAt;
    TimePoint lastCopiedAt;

    bool operator==(const ClipboardItem&) const = default;
};

} // namespace snipwell
