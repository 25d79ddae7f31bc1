// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CopySizeLimit.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace snipwell {

// Falls back to the full bound on any value it cannot use, so the variable can lower the bound but
// never raise or disable it. "65536" gives 65536; "0", "64k" and "300000000" all give 268435456.
std::size_t largestReadBytes(const char* environmentValue) {
    if (!environmentValue)
        return largestRecordedText;
    std::size_t bytes = 0;
    const char* end = environmentValue + std::strlen(environmentValue);
    const auto [rest, error] = std::from_chars(environmentValue, end, bytes);
    // Parsing stops without an error at the first character that is no digit, so `rest` must also
    // have reached the end. An empty text, a minus sign or an overflowing number sets `error`.
    if (error != std::errc() || rest != end || bytes == 0 || bytes > largestRecordedText)
        return largestRecordedText;
    return bytes;
}

std::size_t largestReadFromEnvironment() {
    return largestReadBytes(std::getenv(largestTextVariable));
}

std::string byteSizeText(std::size_t bytes) {
    constexpr std::size_t kibibyte = 1024;
    constexpr std::size_t mebibyte = kibibyte * kibibyte;
    // A unit is used only when it divides the size exactly, so the log never rounds: 1536 stays
    // "1536 bytes". MiB is tried first because its multiples are multiples of a KiB too.
    if (bytes >= mebibyte && bytes % mebibyte == 0)
        return std::to_string(bytes / mebibyte) + " MiB";
    if (bytes >= kibibyte && bytes % kibibyte == 0)
        return std::to_string(bytes / kibibyte) + " KiB";
    return std::to_string(bytes) + " bytes";
}

namespace {

std::string ownerOf(ReadSelection selection) {
    return selection == ReadSelection::Primary ? "The mouse selection's owner"
                                               : "The clipboard owner";
}

// Ends both log lines, full stop included.
std::string nothingRecorded(ReadSelection selection) {
    return std::string("nothing of this ") +
           (selection == ReadSelection::Primary ? "selection" : "copy") + " is recorded.";
}

} // namespace

std::string tooLargeReadLine(ReadSelection selection, std::string_view target,
                             std::size_t largestRead) {
    return ownerOf(selection) + " offered more than " + byteSizeText(largestRead) + " as " +
           std::string(target) + ", the largest text the history records; " +
           nothingRecorded(selection);
}

std::string unansweredReadLine(ReadSelection selection, std::string_view target,
                               std::chrono::milliseconds deadline) {
    return ownerOf(selection) + " did not answer for " + std::string(target) + " within " +
           std::to_string(deadline.count()) + " ms; " + nothingRecorded(selection);
}

} // namespace snipwell
