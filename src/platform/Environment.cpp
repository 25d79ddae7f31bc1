/*
 * Finds the user's base folders and the program's version. Both folder lookups share one path: an
 * absolute XDG variable wins, else a fixed folder below the home directory, and nothing when no
 * home is known. Each call reads the environment afresh, and no folder is created.
 */
#include "platform/Environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace snipwell {

namespace {

std::optional<std::string> homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home);
    // The entry belongs to the C library and a later lookup may overwrite it, so the path is
    // copied at once.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return std::string(entry->pw_dir);
    return std::nullopt;
}

std::optional<std::string> xdgHome(const char* variable, const char* fallbackBelowHome) {
    // A relative value is invalid and ignored, as if it were unset.
    if (const char* value = std::getenv(variable); value && *value == '/')
        return std::string(value);
    // Asked only now, so a usable variable works even without a home directory.
    auto home = homeDirectory();
    if (!home)
        return std::nullopt;
    return *home + "/" + fallbackBelowHome;
}

} // namespace

std::optional<std::string> userDataHome() {
    return xdgHome("XDG_DATA_HOME", ".local/share");
}

std::optional<std::string> userConfigHome() {
    return xdgHome("XDG_CONFIG_HOME", ".config");
}

std::optional<std::string> applicationShortVersion() {
    std::string version = SNIPWELL_VERSION;
    if (version.empty())
        return std::nullopt;
    return version;
}

} // namespace snipwell
