// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/SyncSetup.h"

#include "platform/SettingsStore.h"
#include "settings/Preferences.h"
#include "sync/KeySetup.h"
#include "sync/SyncPaths.h"

#include <unistd.h>

#include <array>
#include <filesystem>

namespace snipwell {

namespace {

// The error code overload does not throw, so a path that cannot be examined counts as no folder,
// just like one that is missing.
bool isFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

std::string defaultSyncDeviceName() {
    std::array<char, 256> name{};
    // One byte less than the array is offered, so the last byte stays zero and the name ends
    // inside the array even when the host's name is cut short. A failed call or an empty name
    // falls back to a fixed one.
    if (gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0')
        return "Linux";
    return name.data();
}

SyncConfiguration readSyncConfiguration(const SettingsStore& settings) {
    SyncConfiguration configuration;
    configuration.folder = settings.string(Preferences::syncFolder).value_or("");
    configuration.deviceName = settings.string(Preferences::syncDeviceName).value_or("");
    if (configuration.deviceName.empty())
        configuration.deviceName = defaultSyncDeviceName();
    // With no folder named the reading ends here, before the device id, so a machine that does not
    // sync gets no id file.
    if (configuration.folder.empty())
        return configuration;
    // Comes before the folder is looked for, so a configuration whose folder is missing still
    // carries the device id.
    if (const auto file = syncDeviceIdFile())
        configuration.device = loadOrCreateDeviceId(*file);
    if (!isFolder(configuration.folder)) {
        configuration.condition = SyncCondition::FolderMissing;
        return configuration;
    }
    const auto parameters = readKeyParameters(configuration.folder);
    const auto keyFile = syncKeyFile();
    if (parameters && keyFile)
        configuration.key = SyncKey::load(*keyFile, *parameters);
    // Ready promises both a key and a device id: SyncService::apply dereferences the two without
    // another test.
    configuration.condition = configuration.key && configuration.device
                                  ? SyncCondition::Ready
                                  : SyncCondition::NeedsPassphrase;
    return configuration;
}

SyncSetupOutcome setUpSync(SettingsStore& settings, const std::string& folder,
                           std::string_view passphrase, const std::optional<KeyParameters>& fresh) {
    const SyncSetupOutcome outcome = deriveSyncKey(folder, passphrase, fresh);
    // The setting comes last, since its change can make SyncService reload at once, and that
    // reload looks for the key file and the device id.
    if (outcome == SyncSetupOutcome::Done)
        nameSyncFolder(settings, folder);
    return outcome;
}

void nameSyncFolder(SettingsStore& settings, const std::string& folder) {
    // A relative path would mean another folder to a process started from another working
    // directory.
    settings.setString(Preferences::syncFolder, std::filesystem::absolute(folder).string());
}

SyncSetupOutcome deriveSyncKey(const std::string& folder, std::string_view passphrase,
                               const std::optional<KeyParameters>& fresh) {
    if (!isFolder(folder))
        return SyncSetupOutcome::FolderMissing;
    if (passphrase.empty())
        return SyncSetupOutcome::PassphraseEmpty;
    const auto keyFile = syncKeyFile();
    const auto deviceFile = syncDeviceIdFile();
    // The cheap conditions, the device id among them, are settled before the slow derivation, so a
    // missing configuration home fails without the wait.
    if (!keyFile || !deviceFile || !loadOrCreateDeviceId(*deviceFile))
        return SyncSetupOutcome::Failed;
    const auto key = fresh ? setUpSyncKey(folder, passphrase, *keyFile, *fresh)
                           : setUpSyncKey(folder, passphrase, *keyFile);
    if (const auto* problem = std::get_if<KeySetupProblem>(&key)) {
        switch (*problem) {
        case KeySetupProblem::PassphraseDiffers:
            return SyncSetupOutcome::PassphraseDiffers;
        case KeySetupProblem::ParametersUnreadable:
            return SyncSetupOutcome::ParametersUnreadable;
        // Leaves the switch for the general failure below it.
        case KeySetupProblem::Failed:
            break;
        }
        return SyncSetupOutcome::Failed;
    }
    return SyncSetupOutcome::Done;
}

} // namespace snipwell
