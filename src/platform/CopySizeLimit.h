// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace snipwell {

// The largest text the history records, in bytes as the owner offers it: 256 MiB. A clipboard
// backend stops any read of a target (an image or a list of files too) once it would bring
// more, and logs that the copy is refused; a copy at the bound is recorded.
inline constexpr std::size_t largestRecordedText = std::size_t{256} << 20;

// The environment variable that lowers the bound of a read (tests, a machine short of memory).
inline constexpr const char* largestTextVariable = "SNIPWELL_LARGEST_TEXT";

// The bound of one read: the bytes `environmentValue` gives when it is a positive whole number
// below largestRecordedText, else largestRecordedText.
std::size_t largestReadBytes(const char* environmentValue);

// The bound of one read in this process: largestReadBytes() of the environment variable.
std::size_t largestReadFromEnvironment();

// A byte size as a log line gives it: "256 MiB", "64 KiB", "1000 bytes".
std::string byteSizeText(std::size_t bytes);

// Which selection a read was of: the clipboard, or the mouse selection (PRIMARY).
enum class ReadSelection { Clipboard, Primary };

// The log lines of a read that brought nothing, the same for every backend: the owner offered
// more than `largestRead` bytes as `target`, or did not answer within `deadline`.
std::string tooLargeReadLine(ReadSelection selection, std::string_view target,
                             std::size_t largestRead);
std::string unansweredReadLine(ReadSelection selection, std::string_view target,
                               std::chrono::milliseconds deadline);

} // namespace snipwell
