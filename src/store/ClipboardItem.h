// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace snipwell {

using TimePoint = std::chrono::system_clock::time_point;

// What an entry holds. The database keeps it as the text of content_type ("text", "image",
// "file"); the store reads that once into this type. Other stands for a name this version does
// not know, which the entry then carries in `unknownContentType`.
enum class ContentType { Text, Image, File, Other };

// The stored name of a known type; empty for Other.
constexpr std::string_view contentTypeName(ContentType type) {
    switch (type) {
    case ContentType::Text:
        return "text";
    case ContentType::Image:
        return "image";
    case ContentType::File:
        return "file";
    case ContentType::Other:
        break;
    }
    return {};
}

// Exact and case-sensitive: "Text" is no known name.
constexpr ContentType contentTypeFromName(std::string_view name) {
    for (const ContentType type : {ContentType::Text, ContentType::Image, ContentType::File}) {
        if (contentTypeName(type) == name)
            return type;
    }
    return ContentType::Other;
}

// One history entry, a plain value identified by `id`.
// Text: `content` is the copied text; Image: `content` is the absolute path of the stored PNG
// and `thumbnailPath` that of its thumbnail; File: `content` is the copied file paths joined by
// single line feeds.
struct ClipboardItem {
    std::int64_t id = 0;
    std::string content;
    std::string contentHash;
    std::string preview;
    ContentType contentType = ContentType::Text;
    // The stored name when contentType is Other; empty otherwise.
    std::string unknownContentType;
    std::optional<std::string> thumbnailPath;
    std::string sourceApp;
    long copyCount = 0;
    TimePoint firstCopiedAt;
    TimePoint lastCopiedAt;
    // Renewed with lastCopiedAt, one above every other entry's: orders the copies of a second.
    // INT64_MIN when the entry has none, which SQL orders behind every number.
    std::int64_t copySequence = 0;
    // A text entry's length in user-perceived characters, counted once; absent when unknown
    // (image and file entries).
    std::optional<std::size_t> characterCount;
    // False when `content` holds only the first part of a long text, as much as a card draws;
    // ClipboardStore::fullContent reads the whole.
    bool hasFullContent = true;
    // Kept by the count and age limits and by a clear-all that keeps pinned entries.
    bool pinned = false;
    // The text read in an image, lines joined by line feeds; empty for other entries, and for an
    // image not read yet or without text.
    std::string imageText;

    bool operator==(const ClipboardItem&) const = default;
};

// Whether `a` lists before `b`: the newer time first, then the later copy of that second, then
// (between entries without a number) the one added last.
inline bool listsBefore(const ClipboardItem& a, const ClipboardItem& b) {
    return std::tie(a.lastCopiedAt, a.copySequence, a.id) >
           std::tie(b.lastCopiedAt, b.copySequence, b.id);
}

} // namespace snipwell
