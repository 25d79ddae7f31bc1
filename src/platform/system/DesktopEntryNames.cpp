// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/DesktopEntryNames.h"

#include "Utils/AsciiText.h"
#include "platform/system/Environment.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

namespace snipwell {

namespace fs = std::filesystem;

namespace {

// Finds an application's display name by matching a window class against the desktop entries below
// each data folder. A lookup compares the folders' modification times with those of the last read,
// reads all entries again when they differ, and then searches the list in memory. The list follows
// the order of the data folders, and its names are localized when they are read, so a change of
// language needs a new object.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Undoes the escapes of a desktop entry value: \s, \n, \t, \r and \\.
std::string unescaped(const std::string& value) {
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            result += ' ';
            break;
        case 'n':
            result += '\n';
            break;
        case 't':
            result += '\t';
            break;
        case 'r':
            result += '\r';
            break;
        // Covers the doubled backslash and also unknown escapes, which lose their backslash: \x
        // becomes x.
        default:
            result += value[i];
            break;
        }
    }
    return result;
}

// The desktop file ID: the path below applications/ with '/' turned into '-', without
// ".desktop".
std::string desktopFileId(const fs::path& applications, const fs::path& file) {
    // Only the last extension goes: applications/kde/org.app.desktop gives kde/org.app, and then
    // kde-org.app.
    std::string id = fs::relative(file, applications).replace_extension().generic_string();
    std::replace(id.begin(), id.end(), '/', '-');
    return id;
}

// Records folders rather than files: adding, removing or renaming an entry changes the time of the
// folder that holds it, at whatever depth, so subfolders are listed too.
std::map<fs::path, fs::file_time_type> folderSnapshot(const std::vector<fs::path>& dataDirs) {
    std::map<fs::path, fs::file_time_type> times;
    for (const fs::path& dataDir : dataDirs) {
        const fs::path applications = dataDir / "applications";
        // The error_code overloads keep a missing or unreadable folder from throwing; a failed
        // step ends the walk of that data folder alone.
        std::error_code error;
        if (!fs::is_directory(applications, error))
            continue;
        times[applications] = fs::last_write_time(applications, error);
        for (fs::recursive_directory_iterator it(applications, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_directory(error))
                times[it->path()] = fs::last_write_time(it->path(), error);
        }
    }
    return times;
}

} // namespace

DesktopEntryNames::DesktopEntryNames(std::vector<fs::path> dataDirs,
                                     std::vector<std::string> languages)
    : dataDirs(std::move(dataDirs)), languages(std::move(languages)) {}

DesktopEntryNames DesktopEntryNames::fromEnvironment() {
    std::vector<fs::path> dirs;
    for (const std::string& dir : userDataDirs())
        dirs.emplace_back(dir);

    // The first variable that is not empty decides; an empty one counts as unset.
    std::string locale = environment("LC_ALL");
    if (locale.empty())
        locale = environment("LC_MESSAGES");
    if (locale.empty())
        locale = environment("LANG");
    return DesktopEntryNames(std::move(dirs), languagesForLocale(locale));
}

std::vector<std::string> DesktopEntryNames::languagesForLocale(const std::string& locale) {
    // lang_COUNTRY.ENCODING@MODIFIER; the encoding plays no part in the match.
    std::string rest = locale;
    // The parts are cut off from the right, so that each search sees only what is left. For
    // sr_RS.UTF-8@latin the modifier is latin, the encoding is dropped, the country is RS and the
    // language sr; the result is sr_RS@latin, sr_RS, sr@latin, sr.
    std::string modifier;
    if (const auto at = rest.find('@'); at != std::string::npos) {
        modifier = rest.substr(at + 1);
        rest.erase(at);
    }
    if (const auto dot = rest.find('.'); dot != std::string::npos)
        rest.erase(dot);
    std::string country;
    if (const auto underscore = rest.find('_'); underscore != std::string::npos) {
        country = rest.substr(underscore + 1);
        rest.erase(underscore);
    }
    const std::string& lang = rest;
    // These locales ask for no translation; with an empty list readEntry keeps the plain Name.
    if (lang.empty() || lang == "C" || lang == "POSIX")
        return {};

    std::vector<std::string> names;
    if (!country.empty() && !modifier.empty())
        names.push_back(lang + "_" + country + "@" + modifier);
    if (!country.empty())
        names.push_back(lang + "_" + country);
    if (!modifier.empty())
        names.push_back(lang + "@" + modifier);
    names.push_back(lang);
    return names;
}

std::optional<std::string> DesktopEntryNames::nameForWindowClass(const std::string& instanceName,
                                                                 const std::string& className) {
    refreshIfChanged();
    const std::vector<std::string> classes = {className, instanceName};
    const auto findBy = [&](auto field) -> std::optional<std::string> {
        for (const std::string& wanted : classes) {
            // An entry without StartupWMClass holds an empty text there, which an empty class
            // would match.
            if (wanted.empty())
                continue;
            for (const Entry& entry : entries) {
                if (equalsIgnoringAsciiCase(entry.*field, wanted))
                    return entry.name;
            }
        }
        return std::nullopt;
    };
    // All entries are tried by StartupWMClass before any by file name, so a class an entry
    // declares beats a file that merely has that name. Within each pass the class name goes before
    // the instance name.
    if (auto name = findBy(&Entry::startupWMClass))
        return name;
    return findBy(&Entry::fileName);
}

void DesktopEntryNames::refreshIfChanged() {
    // Taken before the entries are read, so that a change made during the reading shows up as a
    // difference at the next lookup.
    auto snapshot = folderSnapshot(dataDirs);
    if (hasRead && snapshot == folderTimes)
        return;
    folderTimes = std::move(snapshot);
    hasRead = true;
    readEntries();
}

void DesktopEntryNames::readEntries() {
    entries.clear();
    std::set<std::string> seenIds;
    for (const fs::path& dataDir : dataDirs) {
        const fs::path applications = dataDir / "applications";
        std::error_code error;
        for (fs::recursive_directory_iterator it(applications, error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().extension() != ".desktop" || !it->is_regular_file(error))
                continue;
            const std::string id = desktopFileId(applications, it->path());
            // An entry of the same ID in an earlier folder hides the later ones.
            if (!seenIds.insert(id).second)
                continue;
            // The ID is already taken even if nothing comes back, so an entry with Hidden=true in
            // the user's folder also removes the system's entry of that ID.
            if (auto entry = readEntry(it->path())) {
                entry->fileName = id;
                entries.push_back(std::move(*entry));
            }
        }
    }
}

// Gives nothing for a file that cannot be opened, is hidden or has no plain Name. The caller fills
// in fileName.
std::optional<DesktopEntryNames::Entry> DesktopEntryNames::readEntry(const fs::path& file) const {
    std::ifstream input(file);
    if (!input)
        return std::nullopt;
    Entry entry;
    std::map<std::string, std::string> localizedNames;
    bool inMainGroup = false;
    bool isHidden = false;
    for (std::string line; std::getline(input, line);) {
        line = std::string(trimmedLine(line));
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Other groups, such as those of an entry's actions, have a Name of their own that
            // must not replace the application's.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        // Split at the first equals sign; later ones belong to the value.
        const auto equals = line.find('=');
        if (!inMainGroup || equals == std::string::npos)
            continue;
        const std::string key(trimmedLine(std::string_view(line).substr(0, equals)));
        const std::string value =
            unescaped(std::string(trimmedLine(std::string_view(line).substr(equals + 1))));
        // Translations are collected first and chosen after the loop, as they may stand in any
        // order. Name[de_DE] has 11 characters, so 5 are taken from position 5: de_DE.
        if (key == "Name")
            entry.name = value;
        else if (key == "StartupWMClass")
            entry.startupWMClass = value;
        else if (key == "Hidden")
            isHidden = value == "true";
        else if (key.rfind("Name[", 0) == 0 && key.back() == ']')
            localizedNames[key.substr(5, key.size() - 6)] = value;
    }
    if (isHidden || entry.name.empty())
        return std::nullopt;
    // The languages run from most to least specific, so the first hit is the closest; without one
    // the plain Name stays.
    for (const std::string& language : languages) {
        if (auto it = localizedNames.find(language); it != localizedNames.end()) {
            entry.name = it->second;
            break;
        }
    }
    return entry;
}

} // namespace snipwell
