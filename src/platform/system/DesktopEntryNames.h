// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace snipwell {

// The user-visible names of installed applications, from the desktop entries in the
// applications folders of the XDG data folders. An entry matches a window class when its
// StartupWMClass or its file name is that class; the name is the entry's Name, localized for
// the user's language where the entry has a translation. The folders are read again only when
// one of them has changed.
class DesktopEntryNames final {
public:
    // `dataDirs` in order of precedence (the user's data home first); `languages` the locale
    // names to try, most specific first ("de_DE@euro", "de_DE", "de@euro", "de").
    DesktopEntryNames(std::vector<std::filesystem::path> dataDirs,
                      std::vector<std::string> languages);

    // From the data folders of userDataDirs() and the locale of $LC_ALL, $LC_MESSAGES or $LANG.
    static DesktopEntryNames fromEnvironment();
    // The locale names to try for a locale text such as "de_DE.UTF-8@euro".
    static std::vector<std::string> languagesForLocale(const std::string& locale);

    // The name of the application of a window whose WM_CLASS holds instance and class; nothing
    // when no entry matches.
    std::optional<std::string> nameForWindowClass(const std::string& instanceName,
                                                  const std::string& className);

private:
    struct Entry {
        std::string fileName; // without ".desktop"
        std::string startupWMClass;
        std::string name;
    };

    void refreshIfChanged();
    void readEntries();
    std::optional<Entry> readEntry(const std::filesystem::path& file) const;

    std::vector<std::filesystem::path> dataDirs;
    std::vector<std::string> languages;
    std::vector<Entry> entries;
    std::map<std::filesystem::path, std::filesystem::file_time_type> folderTimes;
    bool hasRead = false;
};

} // namespace snipwell
