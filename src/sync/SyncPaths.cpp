// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/SyncPaths.h"

#include "platform/system/Environment.h"

namespace snipwell {

namespace {

// Joins the path as plain text: it neither makes the folder nor looks whether the file is there,
// and both callers hand an empty result on unchanged.
std::optional<std::string> configFile(const char* name) {
    const auto home = userConfigHome();
    if (!home)
        return std::nullopt;
    return *home + "/Snipwell/" + name;
}

} // namespace

std::optional<std::string> syncKeyFile() {
    return configFile("sync.key");
}

std::optional<std::string> syncDeviceIdFile() {
    return configFile("sync-device");
}

} // namespace snipwell
