// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/EntryPreviews.h"

#include "Utils/Graphemes.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace snipwell {

namespace {

// Makes the short texts shown for entries, converts a list of file paths to one stored string and
// back, and tests a search query for blankness. The functions work on their arguments alone and
// share no state. joinFilePaths and splitFilePaths must change together, since the split tells the
// two stored forms apart only by whether a NUL byte is present.
constexpr std::size_t previewLength = 120;
// The bytes of a text that its preview is taken from: 120 characters end long before, unless
// they are made of thousands of combining marks each.
constexpr std::size_t previewSourceBytes = 1 << 20;

} // namespace

std::string makeTextPreview(const std::string& content) {
    std::size_t end = std::min(content.size(), previewSourceBytes);
    // Cut before a character, not inside one.
    while (end < content.size() && end > 0 && U8_IS_TRAIL(content[end]))
        --end;
    std::string flattened = content.substr(0, end);
    std::replace(flattened.begin(), flattened.end(), '\n', ' ');
    std::replace(flattened.begin(), flattened.end(), '\r', ' ');
    // Cut after the replacing, because CR LF counts as one character but its two spaces as two.
    return graphemePrefix(flattened, previewLength);
}

std::string lastPathComponent(const std::string& path) {
    // For "/a/docs/" this finds the "s", so the search for a slash starts before the trailing one
    // and yields "docs". A path of slashes alone gives "/".
    const auto end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return path.empty() ? std::string() : std::string("/");
    const auto slash = path.rfind('/', end);
    const auto start = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(start, end + 1 - start);
}

std::string makeFilePreview(const std::vector<std::string>& paths) {
    if (paths.empty())
        return "0 files";
    std::string name = lastPathComponent(paths.front());
    if (paths.size() == 1)
        return name;
    return name + " + " + std::to_string(paths.size() - 1) + " more";
}

std::string joinFilePaths(const std::vector<std::string>& paths) {
    const bool holdsLineFeed = std::any_of(paths.begin(), paths.end(), [](const std::string& p) {
        return p.find('\n') != std::string::npos;
    });
    std::string joined;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0 && !holdsLineFeed)
            joined.push_back('\n');
        joined += paths[i];
        // The last path gets its NUL too, so a single path "a\nb" is still recognised and not
        // split in two.
        if (holdsLineFeed)
            joined.push_back('\0');
    }
    return joined;
}

std::vector<std::string> splitFilePaths(const std::string& content) {
    const char separator = content.find('\0') != std::string::npos ? '\0' : '\n';
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < content.size()) {
        // Without a further separator the end is the content's size, and the step past it ends the
        // loop.
        const auto end = std::min(content.find(separator, start), content.size());
        if (end > start)
            paths.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

bool isBlankSearchQuery(const std::string& query) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(query.data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(query.size(), INT32_MAX));
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT gives a negative value for malformed UTF-8, which makes the query not blank. An
        // empty query skips the loop and is blank.
        if (c != '\t' && (c < 0 || u_charType(c) != U_SPACE_SEPARATOR))
            return false;
    }
    return true;
}

} // namespace snipwell
