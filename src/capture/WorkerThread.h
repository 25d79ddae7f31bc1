// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QThread>

class QObject;

namespace snipwell {

// The thread of one object that does its work there, for the object that owns both: start()
// moves the object to the thread and starts the thread's event loop, and the object is deleted
// on that thread once the loop has ended. Made, started and destroyed on the owner's thread;
// destruction ends the loop after the call under way (calls still queued are dropped) and waits
// for the thread.
class WorkerThread final {
public:
    explicit WorkerThread(const QString& name);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // `object`, without a parent, lives on the thread from now on, which deletes it as it ends.
    void start(QObject* object);
    // Waits until the thread has ended, as a call posted to it ends it when it has done its part.
    void wait();

private:
    QThread thread;
};

} // namespace snipwell
