// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/Environment.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace snipwell {

namespace {

// Turns environment variables into folders, file paths and a time limit, with a fallback or an
// empty result where a value is unusable. The data and configuration homes share one rule in
// xdgHome, which builds on the home folder found here: HOME first, then the user database. Nothing
// is cached, so each call reads the environment afresh.
std::optional<std::string> homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home);
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return std::string(entry->pw_dir);
    return std::nullopt;
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::optional<std::string> xdgHome(const char* variable, const char* fallbackBelowHome) {
    // A relative value is invalid and ignored, as if it were unset.
    if (const char* value = std::getenv(variable); value && isAbsolute(value))
        return std::string(value);
    auto home = homeDirectory();
    if (!home)
        return std::nullopt;
    return *home + "/" + fallbackBelowHome;
}

} // namespace

std::optional<int> idleCheckSecondsFromEnvironment() {
    const char* value = std::getenv("SNIPWELL_IDLE_CHECK_SECONDS");
    if (!value)
        return std::nullopt;
    constexpr int day = 24 * 60 * 60;
    int seconds = 0;
    const char* end = value + std::strlen(value);
    const auto [rest, error] = std::from_chars(value, end, seconds);
    // The whole text must be a number: 90 is taken, while 90s, an empty text, -1 and 86401 (a day
    // is 86400) give nothing.
    if (error != std::errc() || rest != end || rest == value || seconds < 0 || seconds > day)
        return std::nullopt;
    return seconds;
}

std::optional<std::string> userDataHome() {
    return xdgHome("XDG_DATA_HOME", ".local/share");
}

std::vector<std::string> userDataDirs() {
    std::vector<std::string> dirs;
    if (auto home = userDataHome())
        dirs.push_back(*home);
    const char* value = std::getenv("XDG_DATA_DIRS");
    std::vector<std::string> systemDirs;
    std::stringstream list(value ? value : "");
    for (std::string dir; std::getline(list, dir, ':');) {
        // Also drops the empty pieces between colons: /opt/share::share leaves only /opt/share.
        if (isAbsolute(dir))
            systemDirs.push_back(dir);
    }
    // Tested after the filtering, so a list of nothing but relative entries gets the defaults too.
    if (systemDirs.empty())
        systemDirs = {"/usr/local/share", "/usr/share"};
    dirs.insert(dirs.end(), systemDirs.begin(), systemDirs.end());
    return dirs;
}

std::optional<std::string> userConfigHome() {
    return xdgHome("XDG_CONFIG_HOME", ".config");
}

std::string userSettingsFile() {
    return userConfigHome().value_or(".") + "/Snipwell/Snipwell.conf";
}

std::optional<std::string> applicationShortVersion() {
    std::string version = SNIPWELL_VERSION;
    // An empty version text becomes nothing, so callers need only one test.
    if (version.empty())
        return std::nullopt;
    return version;
}

} // namespace snipwell
