// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppDelegate.h"

#include "capture/CaptureWorker.h"
#include "history/HistoryViewModel.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/system/Environment.h"
#include "preferences/SyncStatusText.h"
#include "settings/Preferences.h"
#include "store/ClipboardStore.h"
#include "syncing/SyncService.h"

#include <QCoreApplication>
#include <QPointer>

#include <filesystem>

// The sync folder's part of the launch: after the history is open.

namespace snipwell {

// Builds the sync service once from the database file, the two picture folders beside it and the
// settings folder, and starts it last, when both callbacks are in place. The sync folder is passed
// as a function that reads the setting anew at each call. The callbacks lead back into this
// object: one refreshes the history view, the other shows a tray message.
void AppDelegate::startSync() {
    if (syncService)
        return;
    const std::string database = ClipboardStore::databaseFileIn(userDataHome());
    const auto config = userConfigHome();
    // Without both paths syncService stays null, so a later call tries again.
    if (database.empty() || !config)
        return;
    const std::string dataFolder = std::filesystem::path(database).parent_path().string();
    syncService = std::make_unique<SyncService>(
        settings, worker(),
        SyncService::Files{database, dataFolder + "/images", dataFolder + "/thumbnails",
                           *config + "/Snipwell"},
        [] { return QtSettingsStore(userSettingsFile()).string(Preferences::syncFolder); });
    // The callbacks are kept by the service; the QPointer turns null when this object is
    // destroyed.
    const QPointer<AppDelegate> self(this);
    syncService->onHistoryChanged = [self] {
        if (self && self->viewModelInstance)
            self->viewModelInstance->refresh();
    };
    syncService->onRecordsDoNotOpen = [self] {
        if (self && self->trayNotifier)
            self->trayNotifier->showMessage(
                {QCoreApplication::translate("snipwell::SyncStatusText", "同步").toStdString(),
                 SyncStatusText::recordsDoNotOpenMessage().toStdString()});
    };
    syncService->start();
}

} // namespace snipwell
