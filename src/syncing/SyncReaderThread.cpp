// SPDX-License-Identifier: GPL-3.0-or-later
#include "syncing/SyncReaderThread.h"

#include "syncing/SyncFolderWatch.h"

#include <QPointer>

namespace snipwell {

SyncReaderThread::SyncReaderThread(Setup setup, QObject* parent) : QObject(parent) {
    const QPointer<SyncReaderThread> self(this);
    // Wraps a call so that it runs in a later turn of the owner's event loop instead of on the
    // reader thread, where the watch makes its callbacks. The pointer is tested again when the
    // call's turn comes, as the owner may have gone.
    const auto onOwnerThread = [self](auto call) {
        QMetaObject::invokeMethod(
            self,
            [self, call = std::move(call)] {
                if (self)
                    call(*self);
            },
            Qt::QueuedConnection);
    };
    watch = new SyncFolderWatch(
        std::move(setup),
        [onOwnerThread] {
            onOwnerThread([](SyncReaderThread& owner) {
                if (owner.onHistoryChanged)
                    owner.onHistoryChanged();
            });
        },
        [onOwnerThread](const std::vector<SyncFolderReader::DeviceStatus>& statuses) {
            // Captures a copy of the statuses, because the reference may no longer hold when the
            // queued call runs.
            onOwnerThread([statuses](SyncReaderThread& owner) {
                if (owner.onDevices)
                    owner.onDevices(statuses);
            });
        });
    thread.start(watch);
    QMetaObject::invokeMethod(watch, [watch = watch] { watch->start(); });
}

SyncReaderThread::~SyncReaderThread() = default;

// Must not be called on the reader thread, which would then wait for itself. Calls queued for the
// owner may still be pending on return.
void SyncReaderThread::waitUntilIdle() {
    // Twice: a catch-up that a change scheduled runs in a later turn of the loop.
    for (int turn = 0; turn < 2; ++turn)
        QMetaObject::invokeMethod(
            watch, [] {}, Qt::BlockingQueuedConnection);
}

} // namespace snipwell
