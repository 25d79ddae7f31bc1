// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace snipwell {

// Where this machine keeps its part of the sync set-up, in the "Snipwell" folder of the
// user's configuration home, never in the sync folder: the key derived from the passphrase
// ("sync.key", 0600; removing it makes the machine forget the key) and the device id
// ("sync-device"). Nothing when there is no configuration home.
std::optional<std::string> syncKeyFile();
std::optional<std::string> syncDeviceIdFile();

} // namespace snipwell
