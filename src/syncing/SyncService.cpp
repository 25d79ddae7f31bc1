// SPDX-License-Identifier: GPL-3.0-or-later
#include "syncing/SyncService.h"

#include "Utils/Log.h"
#include "capture/CaptureWorker.h"
#include "platform/SettingsStore.h"
#include "settings/Preferences.h"
#include "store/ClipboardStore.h"
#include "sync/SyncJournal.h"
#include "syncing/SyncReaderThread.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace snipwell {

namespace {

constexpr Log log("Sync");

// Records that did not open, beyond which the user is told: one may be damage, more than a
// few are another passphrase.
constexpr std::size_t skippedRecordsToTell = 3;

// Keys are compared through their check values; a missing key counts as an empty string, so
// gaining or losing a key is a difference too.
bool sameSync(const SyncConfiguration& a, const SyncConfiguration& b) {
    const auto check = [](const SyncConfiguration& c) {
        return c.key ? c.key->checkValue() : std::string();
    };
    return a.condition == b.condition && a.folder == b.folder && a.device == b.device &&
           a.deviceName == b.deviceName && check(a) == check(b);
}

} // namespace

SyncService::SyncService(SettingsStore& settings, CaptureWorker& worker, Files files,
                         std::function<std::optional<std::string>()> storedFolder)
    : settings(settings), worker(worker), files(std::move(files)),
      storedFolder(std::move(storedFolder)) {}

SyncService::~SyncService() {
    // Zero stands for no observer, the case when start was never called. The observer goes first,
    // so that no settings change can call reload on a service being destroyed.
    if (observer)
        settings.removeObserver(observer);
    // Joins the reader thread while the other members are still alive.
    reader.reset();
}

void SyncService::start() {
    // A second call would register a second observer and connect the watcher twice.
    if (started)
        return;
    started = true;
    observer = settings.addObserver([this] { reload(); });
    const QString config = QString::fromStdString(files.configFolder);
    // The watcher can only take a path that exists, so the folder is made first.
    QDir().mkpath(config);
    configWatcher.addPath(config);
    connect(&configWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        // Another process's set-up: its setting is taken into this one's settings, which
        // then reloads through the observer.
        const auto folder = storedFolder ? storedFolder() : std::nullopt;
        // Writing the setting only when it differs leaves the other changes, such as a new key
        // file for the same folder, to the direct reload.
        if (folder && *folder != settings.string(Preferences::syncFolder).value_or(""))
            settings.setString(Preferences::syncFolder, *folder);
        else
            reload();
    });
    reload();
}

// Runs on every settings change and every change in a watched folder, most of which may not
// concern the sync, so it compares first and restarts the reader only for a real difference.
void SyncService::reload() {
    const SyncConfiguration next = readSyncConfiguration(settings);
    const bool nextFileLists = settings.integer(Preferences::syncFileLists) != 0;
    if (reader && sameSync(next, current) && nextFileLists == fileLists)
        return;
    // A sync that is off or waiting, with nothing new, needs no second log line or status call.
    if (!reader && sameSync(next, current) && nextFileLists == fileLists &&
        next.condition != SyncCondition::Ready)
        return;
    // Before the observers are told, since they may ask for the configuration it puts in place.
    apply(next);
    fileLists = nextFileLists;
    tellStatus();
}

void SyncService::observeStatus(QObject* context, std::function<void()> observer) {
    statusObservers.emplace_back(context, std::move(observer));
}

void SyncService::tellStatus() {
    // Entries whose context has gone are dropped here, not at the moment it goes.
    std::erase_if(statusObservers, [](const auto& entry) { return entry.first.isNull(); });
    // The loop runs over a copy, so an observer may add another one without upsetting the
    // iteration; the newcomer is first called at the next change. The copied pointers still turn
    // null if an earlier observer deletes a later one's context.
    const auto observers = statusObservers;
    for (const auto& [context, observer] : observers)
        if (context && observer)
            observer();
}

void SyncService::apply(const SyncConfiguration& configuration) {
    // The old reader is joined before anything else changes, so two readers never run side by
    // side. What it knew of the devices goes with it.
    reader.reset();
    seen.clear();
    current = configuration;
    if (configuration.condition != SyncCondition::Ready) {
        worker.setHistoryChangeFollower({});
        // A share mounted later, or a folder made later, starts the sync then.
        if (configuration.condition == SyncCondition::FolderMissing)
            watchForFolder(configuration.folder);
        log.info(configuration.folder.empty() ? "The sync is off"
                                              : "The sync waits: " + configuration.folder);
        return;
    }
    SyncJournal::Setup journal{configuration.folder,
                               *configuration.device,
                               *configuration.key,
                               configuration.deviceName,
                               settings.integer(Preferences::syncFileLists) != 0,
                               files.databaseFile,
                               {}};
    // The worker gets a function that opens the journal, not an open journal. The set-up is
    // captured by value, so it does not depend on the configuration passed in. The follower shares
    // ownership of the journal, which stays open as long as a copy of the follower exists; a
    // journal that does not open gives an empty follower.
    worker.setHistoryChangeFollower([journal]() -> CaptureWorker::HistoryChangeFollower {
        std::shared_ptr<SyncJournal> opened = SyncJournal::open(journal);
        if (!opened)
            return {};
        return [opened](const HistoryChange& change) { opened->follow(change); };
    });
    reader = std::make_unique<SyncReaderThread>(
        SyncReaderThread::Setup{configuration.folder, *configuration.device, *configuration.key,
                                files.databaseFile, files.imagesDir, files.thumbnailsDir});
    const QPointer<SyncService> self(this);
    // Called on the main thread. The retention goes through the worker's queue, and the service's
    // own callback is called only after that, so its listeners see the history with the limits
    // applied. The service may go while the change waits, hence the second test of the pointer.
    reader->onHistoryChanged = [self] {
        if (!self)
            return;
        // Each machine keeps its own limits, applied once the others' entries are in.
        self->worker.enqueueChange([](ClipboardStore& store) { store.applyRetention(); },
                                   [self] {
                                       if (self && self->onHistoryChanged)
                                           self->onHistoryChanged();
                                   });
    };
    reader->onDevices = [self](const std::vector<SyncFolderReader::DeviceStatus>& statuses) {
        if (self)
            self->devicesRead(statuses);
    };
    log.info("The sync runs through " + configuration.folder + " as device " +
             configuration.device->hex());
}

void SyncService::watchForFolder(const std::string& folder) {
    // The nearest folder above it that is there: its change may be the folder's arrival.
    QDir above = QFileInfo(QString::fromStdString(folder)).dir();
    // For /mnt/share/clips with no /mnt/share, the first step up gives /mnt, and if that exists it
    // is the one watched. The root ends the climb in any case.
    while (!above.exists() && !above.isRoot())
        above = QFileInfo(above.path()).dir();
    // Uses the watcher of the configuration folder, so a change here runs the same handler.
    if (!configWatcher.directories().contains(above.path()))
        configWatcher.addPath(above.path());
}

// Adds up over the devices: two skipped records from one and one from another reach the limit of
// three.
bool SyncService::recordsDoNotOpen() const {
    std::size_t skipped = 0;
    for (const auto& device : seen)
        skipped += device.skippedRecords;
    return skipped >= skippedRecordsToTell;
}

void SyncService::devicesRead(const std::vector<SyncFolderReader::DeviceStatus>& statuses) {
    // Compared before the new statuses replace the old. The sizes are tested first because
    // std::equal with one end given would read past a shorter second list.
    const bool changed = statuses.size() != seen.size() ||
                         !std::equal(statuses.begin(), statuses.end(), seen.begin(),
                                     [](const auto& a, const auto& b) {
                                         return a.device == b.device && a.seen == b.seen &&
                                                a.skippedRecords == b.skippedRecords;
                                     });
    // Has to precede the test below, which counts from this list, and the observers, who may ask
    // for it.
    seen = statuses;
    if (recordsDoNotOpen() && !toldRecordsDoNotOpen) {
        // Nothing sets this back, not even a new configuration, so the user is told once in the
        // life of the service.
        toldRecordsDoNotOpen = true;
        log.error("Records of other devices in the sync folder keep failing to open; their "
                  "passphrase probably differs");
        if (onRecordsDoNotOpen)
            onRecordsDoNotOpen();
    }
    // Catch-ups that teach nothing new about the devices leave the observers alone.
    if (changed)
        tellStatus();
}

} // namespace snipwell
