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
    // A text entry's length in user-perceived characters, counted once; absent when unknown
    // (image and file entries).
    std::optional<std::size_t> characterCount;
    // False when `content` holds only the first part of a long text, as much as a card draws;
    // ClipboardStore::fullContent reads the whole.
    bool hasFullContent = true;

    bool operator==(const ClipboardItem&) const = default;
};

} // namespace snipwell
