// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/CardRules.h"

#include "Utils/AsciiText.h"

#include "Utils/Graphemes.h"
#include "Utils/IntegerParse.h"
#include "Utils/TranslationMark.h"
#include "store/EntryPreviews.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>

namespace snipwell {

namespace {

// Works out what a history card shows from its item: type label, body, size, picture path and the
// line of image text that matches a search. The functions keep no state and report absence as an
// empty optional or list. For files they build on each other: cardFilePaths() splits the content,
// singleImageFile() accepts exactly one path with an image extension, and cardType() chooses
// label, symbol and colour by that.
constexpr std::array<std::string_view, 14> imageExtensions = {"png",  "jpg",  "jpeg", "gif", "webp",
                                                              "heic", "heif", "tiff", "tif", "bmp",
                                                              "ico",  "svg",  "psd",  "raw"};

} // namespace

// Goes by the last extension of the name and never opens the file. "photo.PNG" matches after
// lowering, so the table must stay in lower case; "/a.png/notes" does not, as its dot lies in the
// folder part, nor does "photo." with its empty extension.
bool isImageFile(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string extension = asciiLowered(name.substr(dot + 1));
    if (extension.empty())
        return false;
    return std::find(imageExtensions.begin(), imageExtensions.end(), extension) !=
           imageExtensions.end();
}

std::vector<std::string> cardFilePaths(const ClipboardItem& item) {
    if (item.contentType != ContentType::File)
        return {};
    return splitFilePaths(item.content);
}

// An empty thumbnail path counts as none, and the content then serves as the path. The content
// type is not checked, so the caller must pass an item whose content is one.
std::optional<std::string> cardImagePath(const ClipboardItem& item) {
    if (item.thumbnailPath && !item.thumbnailPath->empty())
        return item.thumbnailPath;
    if (!item.content.empty())
        return item.content;
    return std::nullopt;
}

std::optional<std::string> singleImageFile(const ClipboardItem& item) {
    const auto paths = cardFilePaths(item);
    if (paths.size() == 1 && isImageFile(paths.front()))
        return paths.front();
    return std::nullopt;
}

CardType cardType(const ClipboardItem& item) {
    switch (item.contentType) {
    case ContentType::Text:
        return {SNIPWELL_TRANSLATE_NOOP("CardType", "文本"), CardSymbol::None, CardColor::Accent};
    case ContentType::Image:
        return {SNIPWELL_TRANSLATE_NOOP("CardType", "图片"), CardSymbol::PhotoFill,
                CardColor::Purple};
    case ContentType::File:
        if (singleImageFile(item))
            return {SNIPWELL_TRANSLATE_NOOP("CardType", "图片文件"), CardSymbol::PhotoFill,
                    CardColor::Purple};
        return {SNIPWELL_TRANSLATE_NOOP("CardType", "文件"), CardSymbol::DocFill,
                CardColor::Orange};
    // There is no default label, so a compiler that checks switches can point out a content type
    // added without a case here.
    case ContentType::Other:
        break;
    }
    return {capitalizedWords(item.unknownContentType), CardSymbol::QuestionMark, CardColor::Gray};
}

CardBody cardBody(const ClipboardItem& item) {
    switch (item.contentType) {
    case ContentType::Image:
        return CardBody::Image;
    case ContentType::File:
        return CardBody::File;
    case ContentType::Text:
    case ContentType::Other:
        break;
    }
    return CardBody::Text;
}

// "Image 1920×1080" loses its six-byte prefix and is split at the sign into 1920 and 1080. A bare
// "Image" lacks the prefix's space and gives nothing, as does a side that does not parse or is
// below 1.
std::optional<PixelSize> imagePixelSize(const ClipboardItem& item) {
    if (item.contentType != ContentType::Image)
        return std::nullopt;
    // The image store writes "Image <width>×<height>", the sign being U+00D7.
    constexpr std::string_view prefix = "Image ";
    // Two bytes in UTF-8: with the sign at byte 4 of "1920×1080", the height starts at byte 6.
    constexpr std::string_view times = "\u00D7";
    const std::string_view preview = item.preview;
    if (preview.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    const std::string_view size = preview.substr(prefix.size());
    const auto sign = size.find(times);
    if (sign == std::string_view::npos)
        return std::nullopt;
    const auto width = parseDecimalInteger(size.substr(0, sign));
    const auto height = parseDecimalInteger(size.substr(sign + times.size()));
    if (!width || !height || *width < 1 || *height < 1)
        return std::nullopt;
    return PixelSize{static_cast<long>(*width), static_cast<long>(*height)};
}

CardSize cardSize(const ClipboardItem& item) {
    if (item.contentType == ContentType::File)
        return {CardSizeUnit::Files, cardFilePaths(item).size()};
    // The count kept with the entry: a listed content may be only its first part.
    const std::size_t count =
        item.characterCount ? *item.characterCount : graphemeCount(item.content);
    // Every type but File ends here, images included.
    return {CardSizeUnit::Characters, count};
}

// Index 0 gives 1 and index 8 gives 9; cards further on have no digit.
std::optional<int> cardHintDigit(long index) {
    if (index < 0 || index >= 9)
        return std::nullopt;
    return static_cast<int>(index) + 1;
}

// The rest of each word is lowered too: "custom TYPE" becomes "Custom Type".
std::string capitalizedWords(const std::string& text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    // The root locale keeps the result independent of the user's language (no Turkish i).
    unicode.toTitle(nullptr, icu::Locale::getRoot());
    // toUTF8String() appends, so the string has to start out empty.
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

namespace {

// Folding changes single bytes and no lengths, so the result is a byte offset into the text as it
// was given.
std::size_t findIgnoringAsciiCase(std::string_view text, std::string_view needle) {
    const auto found = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                                   [](char a, char b) { return asciiLower(a) == asciiLower(b); });
    return found == text.end() ? std::string_view::npos
                               : static_cast<std::size_t>(found - text.begin());
}

// A line up to this many bytes is shown whole; a longer one from this many bytes before its
// match, when the match lies further in.
constexpr std::size_t wholeLineBytes = 60;
constexpr std::size_t bytesBeforeMatch = 24;

} // namespace

// Returns the first line that holds the query. Lines are searched one by one, so a query that
// itself contains a line feed finds nothing.
std::optional<std::string> imageTextLine(const ClipboardItem& item, std::string_view query) {
    while (!query.empty() && (query.front() == ' ' || query.front() == '\t'))
        query.remove_prefix(1);
    while (!query.empty() && (query.back() == ' ' || query.back() == '\t'))
        query.remove_suffix(1);
    // Tested after the trimming: a query of blanks alone would otherwise match at the start of the
    // first line that is not empty.
    if (item.contentType != ContentType::Image || query.empty())
        return std::nullopt;
    std::string_view text = item.imageText;
    while (!text.empty()) {
        // Without a further line feed find() gives npos, which is capped to the size: the last
        // line runs to the end, and the cap on the removal below then empties the text and ends
        // the loop.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t at = findIgnoringAsciiCase(line, query);
        if (at == std::string_view::npos)
            continue;
        if (line.size() <= wholeLineBytes || at <= bytesBeforeMatch)
            return std::string(line);
        // Cannot wrap below zero, since the match lies beyond byte 24 here. In a line of 100 bytes
        // with the match at byte 50, the start is 26 and the first 26 bytes give way to the
        // ellipsis.
        std::size_t start = at - bytesBeforeMatch;
        // Not inside a character.
        while (start < at && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80)
            ++start;
        // The loop above only moves the start forward and stops at the match, so the match is kept
        // whole; a cut inside a three-byte character drops at most its two remaining bytes.
        return "\u2026" + std::string(line.substr(start));
    }
    return std::nullopt;
}

} // namespace snipwell
