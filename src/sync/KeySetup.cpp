// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/KeySetup.h"

#include "Utils/Log.h"
#include "platform/system/PrivateFiles.h"

#include <fstream>
#include <iterator>

namespace snipwell {

namespace {

// Leads from a passphrase to a stored key. The folder's parameters are used when its file can be
// read as text, else the fresh ones; the key is derived, compared with the folder's check value
// and only then saved. A differing passphrase thus leaves the key file as it was.
constexpr Log log("Sync");

// An empty file gives an empty text, not nothing. It then fails to parse and is reported as
// unreadable.
std::optional<std::string> fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

std::optional<KeyParameters> readKeyParameters(const std::string& syncFolder) {
    const auto text = fileText(keyParametersFile(syncFolder));
    return text ? parseKeyParameters(*text) : std::nullopt;
}

std::variant<SyncKey, KeySetupProblem> setUpSyncKey(const std::string& syncFolder,
                                                    std::string_view passphrase,
                                                    const std::string& keyFile,
                                                    const KeyParameters& fresh) {
    const std::string parametersFile = keyParametersFile(syncFolder);
    const bool exists = fileText(parametersFile).has_value();
    // A file that does not parse is not replaced by `fresh`: another salt would derive another key
    // from the same passphrase.
    std::optional<KeyParameters> parameters = exists ? readKeyParameters(syncFolder) : fresh;
    if (!parameters) {
        log.error("The sync folder's " + parametersFile + " cannot be read");
        return KeySetupProblem::ParametersUnreadable;
    }
    auto key = SyncKey::derive(passphrase, *parameters);
    if (!key)
        return KeySetupProblem::Failed;
    if (exists && !parameters->check.empty() && parameters->check != key->checkValue()) {
        log.info("The passphrase differs from the one the sync folder was set up with");
        return KeySetupProblem::PassphraseDiffers;
    }
    if (!exists) {
        parameters->check = key->checkValue();
        // Written before the key is saved. If the save then fails, a later call finds these
        // parameters and derives the same key again.
        if (auto problem = writePrivateFile(parametersFile, formatKeyParameters(*parameters))) {
            log.error("Cannot write " + parametersFile + ": " + problem->text);
            return KeySetupProblem::Failed;
        }
    }
    if (!key->save(keyFile, *parameters))
        return KeySetupProblem::Failed;
    return std::move(*key);
}

} // namespace snipwell
