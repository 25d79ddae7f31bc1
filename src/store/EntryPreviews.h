// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace snipwell {

// The display texts of history entries and the blank-query rule of the search.

// Line feeds, then carriage returns, become spaces; then the first 120 user-perceived
// characters, of the text's first MiB at most. Nothing is trimmed, so a CR LF pair becomes two
// spaces.
std::string makeTextPreview(const std::string& content);

// "0 files"; the first path's name; or that name and " + N more" for the other N paths.
std::string makeFilePreview(const std::vector<std::string>& paths);

// The name after the last slash, a trailing slash ignored.
std::string lastPathComponent(const std::string& path);

// A file entry's content. The paths joined by single line feeds, as earlier versions stored
// them, unless a path holds a line feed itself; then each path is followed by a NUL byte. No
// Linux path can hold a NUL, so a content holding one is never an earlier row, and a content
// without one reads exactly as before.
std::string joinFilePaths(const std::vector<std::string>& paths);

// The paths of a file entry's content in either form, empty lines of the line-feed form left
// out.
std::vector<std::string> splitFilePaths(const std::string& content);

// True when the query holds nothing but space separators and tabs (line breaks are not
// blank), so that it lists like no query at all.
bool isBlankSearchQuery(const std::string& query);

} // namespace snipwell
