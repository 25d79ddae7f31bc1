// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "language/LanguageChoice.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace snipwell {

// The exit codes of snipwell-read-text, the program that reads the text in one image.
enum class ReaderExit : int {
    // The text read is on standard output.
    TextFound = 0,
    // The image holds no text, or is too small or too large to be read (imageSizeForReading).
    NoText = 1,
    // The image or the languages' data could not be loaded.
    Failed = 2,
    Usage = 64,
};

// The processor time one reading may take before the reader ends itself: some fifty times what
// a 1920 × 1080 screenshot takes.
constexpr int readerProcessorSeconds = 20;

// Whether an image can hold text worth reading. Text needs some ten pixels of height to be
// read at all; the engine's memory and time grow with the pixels, and above 16 megapixels
// (a 5K screenshot or a 12-megapixel photo still fits) it would take hundreds of megabytes.
enum class ImageSize { Readable, TooSmall, TooLarge };
constexpr std::int64_t minimumReadableSide = 10;
constexpr std::int64_t maximumReadableSide = 16384;
constexpr std::int64_t maximumReadablePixels = std::int64_t{1} << 24;
ImageSize imageSizeForReading(std::int64_t width, std::int64_t height);

// Tesseract writes a space between every two Chinese or Japanese characters it reads, which the
// image does not hold: a search for "会议纪要" would not find "会 议 纪要". Removes every run of
// spaces between two such characters (Han, kana, CJK punctuation and full-width forms); an ASCII
// punctuation mark between two of them counts as one of them ("纪要 : 下" becomes "纪要:下").
// Spaces between other characters stay.
std::string removeSpacesBetweenCjk(std::string_view text);

// The text as it is stored: each line trimmed and its CJK spaces removed, the empty lines left
// out, the lines joined by single line feeds. Empty when the image held no text.
std::string cleanedImageText(std::string_view readerOutput);

// The languages an image is read in, as Tesseract names them ("chi_sim+eng"): English always,
// Simplified Chinese when the program or the user's locale speaks Chinese. Each language adds
// time and memory, so the others installed are not used.
std::string imageTextLanguages(Language program, Language system);

// The folder of Tesseract's trained data: $TESSDATA_PREFIX when set, else Debian's.
std::string tessdataFolder(const char* tessdataPrefix);

} // namespace snipwell
