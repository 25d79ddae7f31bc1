// SPDX-License-Identifier: GPL-3.0-or-later
#include "syncing/SyncFolderWatch.h"

#include "capture/ImageStorage.h"
#include "sync/DeviceId.h"

#include <QDir>
#include <QImage>

namespace snipwell {

namespace {

// Writes the picture files of an image another device brought, as a capture's are written.
PictureWriter pictureWriter(const std::string& imagesDir, const std::string& thumbnailsDir) {
    return [imagesDir, thumbnailsDir](const std::string& hash,
                                      const std::string& png) -> std::optional<StoredPicture> {
        const QByteArray bytes(png.data(), qsizetype(png.size()));
        const QImage image = QImage::fromData(bytes, "PNG");
        if (image.isNull())
            return std::nullopt;
        const auto saved = ImageStorage::saveImage(image, hash, imagesDir, thumbnailsDir, bytes);
        if (!saved)
            return std::nullopt;
        return StoredPicture{saved->imagePath, saved->thumbnailPath, saved->preview};
    };
}

bool isJournalFile(const QString& name) {
    return !name.startsWith(u'.') &&
           (name.endsWith(QLatin1String(".seg")) || name.endsWith(QLatin1String(".snap")));
}

} // namespace

SyncFolderWatch::SyncFolderWatch(SyncReaderThread::Setup setup, Changed changed, Devices devices)
    : setup(std::move(setup)), changed(std::move(changed)), devices(std::move(devices)) {
    pending.setSingleShot(true);
    pending.setInterval(0);
    connect(&pending, &QTimer::timeout, this, [this] { catchUp(); });
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this, [this] { schedule(); });
    connect(&watcher, &QFileSystemWatcher::fileChanged, this, [this] { schedule(); });
}

void SyncFolderWatch::start() {
    history = std::make_unique<StoreSyncedHistory>(
        setup.databaseFile, setup.device, pictureWriter(setup.imagesDir, setup.thumbnailsDir));
    reader = std::make_unique<SyncFolderReader>(setup.folder, setup.device, setup.key, *history);
    catchUp();
}

void SyncFolderWatch::schedule() {
    if (!pending.isActive())
        pending.start();
}

void SyncFolderWatch::catchUp() {
    if (!reader)
        return;
    reader->catchUp();
    // Before the next catch-up: a file that changes meanwhile wakes the watcher again.
    watchFolder();
    if (history->takeShownChanged() && changed)
        changed();
    if (devices)
        devices(reader->devices());
}

void SyncFolderWatch::watchFolder() {
    QStringList paths{QString::fromStdString(setup.folder)};
    const QString own = QString::fromStdString(setup.device.hex());
    const QDir root(paths.front());
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name == own || !DeviceId::fromHex(name.toStdString()))
            continue;
        const QDir device(root.filePath(name));
        paths << device.path() << device.filePath(QStringLiteral("blobs"));
        for (const QString& file : device.entryList(QDir::Files))
            if (isJournalFile(file))
                paths << device.filePath(file);
    }
    QStringList added;
    for (const QString& path : paths)
        if (!watched.contains(path) && QFileInfo::exists(path))
            added << path;
    if (added.isEmpty())
        return;
    const QStringList failed = watcher.addPaths(added);
    // What changed in a path before its watch began wakes nothing: one more catch-up reads it
    // (none for paths that cannot be watched, which would come back every time).
    if (failed.size() < added.size())
        schedule();
    for (const QString& path : added)
        if (!failed.contains(path))
            watched.insert(path);
    // A removed file or folder leaves the watcher by itself; it is watched again if it comes
    // back.
    const QStringList now = watcher.files() + watcher.directories();
    watched = QSet<QString>(now.begin(), now.end());
}

} // namespace snipwell
