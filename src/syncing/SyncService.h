// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/SyncFolderReader.h"
#include "sync/SyncSetup.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace snipwell {

class CaptureWorker;
class SettingsStore;
class SyncReaderThread;

// The sync as the settings say it: with a folder and a key, the capture worker appends each
// change to this device's journal and a reader thread takes in the others'; without, neither.
// A changed setting of this process (the preferences), and a key or setting written by another
// (`snipwell --sync-folder`, seen through the configuration folder's watcher), take effect at
// once. Lives on the main thread; its callbacks are called there.
class SyncService final : public QObject {
public:
    struct Files {
        // The history database and its picture folders.
        std::string databaseFile;
        std::string imagesDir;
        std::string thumbnailsDir;
        // The folder that holds the key file, watched for another process's set-up.
        std::string configFolder;
    };
    // `storedFolder` reads the sync folder as the settings file holds it now, which another
    // process may have changed.
    SyncService(SettingsStore& settings, CaptureWorker& worker, Files files,
                std::function<std::optional<std::string>()> storedFolder);
    ~SyncService() override;

    // Reads the configuration and starts what it asks for; once the history is open.
    void start();

    const SyncConfiguration& configuration() const { return current; }
    const std::vector<SyncFolderReader::DeviceStatus>& devices() const { return seen; }
    // Other devices' records keep failing to open (another passphrase, most likely).
    bool recordsDoNotOpen() const;

    // After entries arrived from other devices.
    std::function<void()> onHistoryChanged;
    // `observer` is called after the configuration or what is known of the other devices
    // changed, for as long as `context` lives.
    void observeStatus(QObject* context, std::function<void()> observer);
    // Once per run, when records first keep failing to open.
    std::function<void()> onRecordsDoNotOpen;

    // For tests and benchmarks: the reader thread while one runs.
    SyncReaderThread* readerThread() const { return reader.get(); }

private:
    void reload();
    void apply(const SyncConfiguration& configuration);
    void devicesRead(const std::vector<SyncFolderReader::DeviceStatus>& statuses);
    void tellStatus();
    void watchForFolder(const std::string& folder);

    SettingsStore& settings;
    CaptureWorker& worker;
    Files files;
    std::function<std::optional<std::string>()> storedFolder;
    std::uint64_t observer = 0;
    bool started = false;
    SyncConfiguration current;
    bool fileLists = false;
    std::unique_ptr<SyncReaderThread> reader;
    std::vector<SyncFolderReader::DeviceStatus> seen;
    bool toldRecordsDoNotOpen = false;
    QFileSystemWatcher configWatcher{this};
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> statusObservers;
};

} // namespace snipwell
