// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/StoreSyncedHistory.h"
#include "sync/SyncFolderReader.h"
#include "syncing/SyncReaderThread.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

namespace snipwell {

// The reader thread's side: the history connection, the folder reader and the watcher, made,
// used and deleted on that thread. Changes that come together are taken in by one catch-up.
class SyncFolderWatch final : public QObject {
public:
    using Changed = std::function<void()>;
    using Devices = std::function<void(const std::vector<SyncFolderReader::DeviceStatus>&)>;

    SyncFolderWatch(SyncReaderThread::Setup setup, Changed changed, Devices devices);

    // On the thread: opens the history and reads what is there.
    void start();

private:
    void schedule();
    void catchUp();
    // Watches the folders and journal files there are now.
    void watchFolder();

    SyncReaderThread::Setup setup;
    Changed changed;
    Devices devices;
    std::unique_ptr<StoreSyncedHistory> history;
    std::unique_ptr<SyncFolderReader> reader;
    QFileSystemWatcher watcher{this};
    QTimer pending{this};
    QSet<QString> watched;
};

} // namespace snipwell
