// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/WorkerThread.h"
#include "sync/DeviceId.h"
#include "sync/SyncFolderReader.h"
#include "sync/SyncKey.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

namespace snipwell {

class SyncFolderWatch;

// Takes the other devices' records into the history on a thread of its own, with a connection
// of its own: at the start, then whenever the sync folder, a device's folder or a journal file
// in it changes (inotify through QFileSystemWatcher; nothing polls, nothing wakes while the
// folder rests). Created and destroyed on the main thread; destruction stops and joins the
// thread after the catch-up under way.
class SyncReaderThread final : public QObject {
public:
    struct Setup {
        std::string folder;
        DeviceId device;
        SyncKey key;
        // The history database, and the folders its image entries' pictures go in.
        std::string databaseFile;
        std::string imagesDir;
        std::string thumbnailsDir;
    };

    explicit SyncReaderThread(Setup setup, QObject* parent = nullptr);
    ~SyncReaderThread() override;
    SyncReaderThread(const SyncReaderThread&) = delete;
    SyncReaderThread& operator=(const SyncReaderThread&) = delete;

    // On the owner's thread, after a catch-up that changed what the history shows.
    std::function<void()> onHistoryChanged;
    // On the owner's thread, after each catch-up: what is known of the other devices.
    std::function<void(const std::vector<SyncFolderReader::DeviceStatus>&)> onDevices;

    // Blocks until the catch-ups asked for so far have run, for tests and benchmarks.
    void waitUntilIdle();

private:
    WorkerThread thread{QStringLiteral("SyncReader")};
    // Lives on `thread`, which deletes it, with its connection and watcher, as it ends.
    SyncFolderWatch* watch;
};

} // namespace snipwell
