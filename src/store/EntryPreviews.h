#pragma once

#include <string>
#include <vector>

namespace snipwell {

// The display texts of history entries and the blank-query rule of the search.

// Line feeds, then carriage returns, become spaces; then the first 120 user-perceived
// characters. Nothing is trimmed, so a CR LF pair becomes two spaces.
std::string makeTextPreview(const std::string& content);

// "0 files"; the first path's name; or that name and " + N more" for the other N paths.
std::string makeFilePreview(const std::vector<std::string>& paths);

// The name after the last slash, a trailing slash ignored.
std::string lastPathComponent(const std::string& path);

// The file paths joined by single line feeds, as a file entry's content.
std::string joinFilePaths(const std::vector<std::string>& paths);

// True when the query holds nothing but space separators and tabs (line breaks are not
// blank), so that it lists like no query at all.
bool isBlankSearchQuery(const std::string& query);

} // namespace snipwell
