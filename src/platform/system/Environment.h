// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace snipwell {

// The user's data home: $XDG_DATA_HOME, or ~/.local/share when that is unset, empty or not an
// absolute path; nothing when neither can be found. The history lives in its "Snipwell" folder.
std::optional<std::string> userDataHome();

// Every data folder in order of precedence: the user's data home, then the absolute entries of
// $XDG_DATA_DIRS (/usr/local/share and /usr/share when it has none). Relative entries are
// ignored, as XDG asks.
std::vector<std::string> userDataDirs();

// The user's configuration home: $XDG_CONFIG_HOME, or ~/.config when unset, empty or relative.
std::optional<std::string> userConfigHome();

// The settings file: Snipwell/Snipwell.conf in the user's configuration home (in the working
// folder when there is none).
std::string userSettingsFile();

// How many seconds without copies the program waits before it checks every page of its history
// file: $SNIPWELL_IDLE_CHECK_SECONDS when it is a whole number from 0 to a day (for tests),
// else nothing.
std::optional<int> idleCheckSecondsFromEnvironment();

// The running program's version text, or nothing when it has none.
std::optional<std::string> applicationShortVersion();

} // namespace snipwell
