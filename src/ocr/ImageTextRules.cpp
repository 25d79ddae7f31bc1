// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/ImageTextRules.h"

#include <vector>

namespace snipwell {

namespace {

// The classes that decide which spaces go: a space is dropped only when the nearest character
// other than a space counts as Cjk on both sides. Punctuation can be counted as Cjk by its
// neighbours; beside Other, spaces stay.
enum class Kind { Cjk, Space, Punctuation, Other };

// `bytes` is a view into the decoded text, which must outlive the code points. Output is copied
// from it rather than encoded from `value`, so malformed bytes come through unchanged.
struct CodePoint {
    char32_t value = 0;
    std::string_view bytes;
};

// Decodes UTF-8; a malformed byte stands for itself.
std::vector<CodePoint> codePoints(std::string_view text) {
    std::vector<CodePoint> points;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80    ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 1;
        // A sequence cut off by the end of the text is taken byte by byte, which keeps the reads
        // below within bounds.
        if (i + length > text.size())
            length = 1;
        // The mask keeps the payload bits of the lead byte. For E4 BC 9A the length is 3 and the
        // mask 0x0F, so the value goes 0x4, 0x13C, 0x4F1A (会).
        char32_t value = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k)
            value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back({value, text.substr(i, length)});
        i += length;
    }
    return points;
}

bool isCjk(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || // CJK punctuation, hiragana, katakana
           (c >= 0x3400 && c <= 0x4DBF) || // extension A
           (c >= 0x4E00 && c <= 0x9FFF) || // unified ideographs
           (c >= 0xF900 && c <= 0xFAFF) || // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) || // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) || // full-width forms
           (c >= 0x20000 && c <= 0x3134F); // extensions B to G
}

bool isAsciiPunctuation(char32_t c) {
    // The range test must come first: the cast to char would otherwise turn U+012C into 0x2C, a
    // comma.
    return c < 0x80 && std::string_view(",.:;!?()[]\"'-/%").find(static_cast<char>(c)) !=
                           std::string_view::npos;
}

Kind kindOf(char32_t c) {
    // The full-width space U+3000 counts as a CJK character, so it is kept itself while ordinary
    // spaces between it and another CJK character go.
    if (c == ' ' || c == '\t' || c == 0x3000)
        return c == 0x3000 ? Kind::Cjk : Kind::Space;
    if (isCjk(c))
        return Kind::Cjk;
    if (isAsciiPunctuation(c))
        return Kind::Punctuation;
    return Kind::Other;
}

// The kind of the nearest character that is no space, from `from` in steps of `step`.
Kind nearestKind(const std::vector<Kind>& kinds, std::ptrdiff_t from, std::ptrdiff_t step) {
    // The index is signed because callers start at -1 for the first character, and a walk to the
    // left ends below zero.
    for (std::ptrdiff_t i = from; i >= 0 && i < static_cast<std::ptrdiff_t>(kinds.size());
         i += step) {
        if (kinds[static_cast<std::size_t>(i)] != Kind::Space)
            return kinds[static_cast<std::size_t>(i)];
    }
    // Past either end there is no neighbour; Other makes a space or mark at the edge stay as it
    // is.
    return Kind::Other;
}

std::string_view trimmed(std::string_view line) {
    // The form feed is included so that a line holding nothing else ends up empty.
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f'; };
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && isBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

} // namespace

ImageSize imageSizeForReading(std::int64_t width, std::int64_t height) {
    if (width < minimumReadableSide || height < minimumReadableSide)
        return ImageSize::TooSmall;
    // The sides are checked before the product, which is then at most 16384 × 16384 = 2^28 for the
    // pixel test and cannot overflow.
    if (width > maximumReadableSide || height > maximumReadableSide ||
        width * height > maximumReadablePixels)
        return ImageSize::TooLarge;
    return ImageSize::Readable;
}

std::string removeSpacesBetweenCjk(std::string_view text) {
    const std::vector<CodePoint> points = codePoints(text);
    std::vector<Kind> kinds;
    kinds.reserve(points.size());
    for (const CodePoint& point : points)
        kinds.push_back(kindOf(point.value));
    // A punctuation mark between two CJK characters belongs to them.
    std::vector<Kind> joined = kinds;
    // Reads `kinds` and writes `joined`, so one mark never changes the answer for another. In "会 :
    // - 议" each mark has the other as its nearest neighbour, so both stay Punctuation and the
    // spaces stay too.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const auto at = static_cast<std::ptrdiff_t>(i);
        if (kinds[i] == Kind::Punctuation && nearestKind(kinds, at - 1, -1) == Kind::Cjk &&
            nearestKind(kinds, at + 1, 1) == Kind::Cjk)
            joined[i] = Kind::Cjk;
    }
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto at = static_cast<std::ptrdiff_t>(i);
        // Each space looks past the others in its run, so a run goes or stays as a whole. In "会 议
        // ok" the first space goes and the second stays, because "o" is Other.
        if (joined[i] == Kind::Space && nearestKind(joined, at - 1, -1) == Kind::Cjk &&
            nearestKind(joined, at + 1, 1) == Kind::Cjk)
            continue;
        result += points[i].bytes;
    }
    return result;
}

std::string cleanedImageText(std::string_view readerOutput) {
    std::string result;
    while (!readerOutput.empty()) {
        const std::size_t end = readerOutput.find('\n');
        const std::string_view line = trimmed(readerOutput.substr(0, end));
        // Without a line feed the rest is the last line and is consumed whole; npos + 1 would wrap
        // to 0 and the loop would never end.
        readerOutput.remove_prefix(end == std::string_view::npos ? readerOutput.size() : end + 1);
        if (line.empty())
            continue;
        // The line feed goes before every kept line but the first, so the result never ends in
        // one.
        if (!result.empty())
            result += '\n';
        result += removeSpacesBetweenCjk(line);
    }
    return result;
}

std::string imageTextLanguages(Language program, Language system) {
    if (program == Language::Chinese || system == Language::Chinese)
        return "chi_sim+eng";
    return "eng";
}

std::string tessdataFolder(const char* tessdataPrefix) {
    // A variable that is set but empty counts as unset.
    if (tessdataPrefix && *tessdataPrefix)
        return tessdataPrefix;
    return "/usr/share/tesseract-ocr/5/tessdata";
}

} // namespace snipwell
