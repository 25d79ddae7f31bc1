// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CopySizeLimit.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace snipwell {

std::size_t largestReadBytes(const char* environmentValue) {
    if (!environmentValue)
        return largestRecordedText;
    std::size_t bytes = 0;
    const char* end = environmentValue + std::strlen(environmentValue);
    const auto [rest, error] = std::from_chars(environmentValue, end, bytes);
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
    if (bytes >= mebibyte && bytes % mebibyte == 0)
        return std::to_string(bytes / mebibyte) + " MiB";
    if (bytes >= kibibyte && bytes % kibibyte == 0)
        return std::to_string(bytes / kibibyte) + " KiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace snipwell
