// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/DeviceId.h"
#include "sync/SyncKey.h"

#include <optional>
#include <string>
#include <string_view>

namespace snipwell {

class SettingsStore;

// How far this machine's sync is set up, as the settings, the sync folder and the key file
// say.
enum class SyncCondition {
    // No sync folder is named.
    Off,
    // The folder named is not there (a share not mounted).
    FolderMissing,
    // The folder holds no key parameters yet, or this machine keeps no key for them: the
    // passphrase is to be given (again).
    NeedsPassphrase,
    Ready,
};

// This machine's sync: the folder, its device id and name, and the key when it has one.
struct SyncConfiguration {
    SyncCondition condition = SyncCondition::Off;
    std::string folder;
    std::optional<DeviceId> device;
    std::string deviceName;
    std::optional<SyncKey> key;
};

// Reads it; makes the device id when there is none yet (and a configuration home).
SyncConfiguration readSyncConfiguration(const SettingsStore& settings);

// The name of this machine for the other devices when the user gave none: the host's name.
std::string defaultSyncDeviceName();

// Why a folder and a passphrase did not become this machine's sync.
enum class SyncSetupOutcome {
    Done,
    FolderMissing,
    PassphraseEmpty,
    // The folder was set up with another passphrase.
    PassphraseDiffers,
    // The folder's snipwell.kdf is of another version or damaged.
    ParametersUnreadable,
    // No configuration home, Argon2id out of memory, or a file not written (logged).
    Failed,
};

// Derives the key (slow: one Argon2id), keeps it in the key file, makes the device id, and
// names the folder in the settings; the passphrase is kept nowhere. `fresh` gives the first
// device's parameters (tests take quick ones).
SyncSetupOutcome setUpSync(SettingsStore& settings, const std::string& folder,
                           std::string_view passphrase,
                           const std::optional<KeyParameters>& fresh = std::nullopt);
// The part of it that takes long and touches no setting, for a thread of its own: the key and
// the device id. setUpSync's outcome without the folder named.
SyncSetupOutcome deriveSyncKey(const std::string& folder, std::string_view passphrase,
                               const std::optional<KeyParameters>& fresh = std::nullopt);
// Names the folder (made absolute) in the settings.
void nameSyncFolder(SettingsStore& settings, const std::string& folder);

} // namespace snipwell
