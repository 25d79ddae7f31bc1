// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace snipwell {

// The decoded update manifest: the newest published version, its release notes as they are
// shown to the user, and the address the download button opens. Only ever decoded, never
// written.
struct UpdateInfo {
    std::string latestVersion;
    std::string updateLog;
    std::string downloadURL;
};

} // namespace snipwell
