// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/KeyParameters.h"
#include "sync/SyncKey.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace snipwell {

// Why a passphrase gave no key for a sync folder.
enum class KeySetupProblem {
    // The folder's snipwell.kdf is there but is no parameters file this version reads.
    ParametersUnreadable,
    // The passphrase derives another key than the one the folder was set up with.
    PassphraseDiffers,
    // Argon2id failed (out of memory) or a file could not be written (logged).
    Failed,
};

// Turns a passphrase into the folder's key and keeps it in `keyFile` (0600): with the
// parameters in the folder when there are any, else with `fresh` ones that it writes there
// with their check value (the first device). Slow: one Argon2id derivation.
std::variant<SyncKey, KeySetupProblem>
setUpSyncKey(const std::string& syncFolder, std::string_view passphrase, const std::string& keyFile,
             const KeyParameters& fresh = newKeyParameters(KeyStrength::Moderate));

// The folder's parameters; nothing when the file is missing or unreadable.
std::optional<KeyParameters> readKeyParameters(const std::string& syncFolder);

} // namespace snipwell
