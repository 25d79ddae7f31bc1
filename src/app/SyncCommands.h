// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace snipwell {

class SettingsStore;

// `snipwell --sync-folder PATH --passphrase-file FILE` and `snipwell --sync-status`: no
// display, no instance lock. Each prints its answer and gives the exit status.
namespace SyncCommands {

// Keeps the folder and the key derived from the file's first line; an empty folder turns the
// sync off. A running program takes it up at once (it watches the key's folder).
int setUp(SettingsStore& settings, const QString& folder, const QString& passphraseFile);
int printStatus(const SettingsStore& settings);

} // namespace SyncCommands

} // namespace snipwell
