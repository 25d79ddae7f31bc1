// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/WorkerThread.h"

#include <QObject>

namespace snipwell {

WorkerThread::WorkerThread(const QString& name) {
    thread.setObjectName(name);
}

WorkerThread::~WorkerThread() {
    thread.quit();
    thread.wait();
}

void WorkerThread::start(QObject* object) {
    object->moveToThread(&thread);
    // Deleted on its own thread, with what it made there, once the loop has ended.
    QObject::connect(&thread, &QThread::finished, object, &QObject::deleteLater);
    thread.start();
}

void WorkerThread::wait() {
    thread.wait();
}

} // namespace snipwell
