// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/WorkerThread.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace snipwell::testing {
namespace {

// Says on which thread it was deleted.
class Probe final : public QObject {
public:
    // Keeps a reference, so the atomic must outlive the probe.
    explicit Probe(std::atomic<QThread*>& deletedOn) : deletedOn(deletedOn) {}
    ~Probe() override { deletedOn = QThread::currentThread(); }

private:
    std::atomic<QThread*>& deletedOn;
};

// The owner's end waits for the call under way, and the object goes on its own thread.
TEST(WorkerThread, TheObjectWorksAndIsDeletedOnItsNamedThreadAfterTheCallUnderWay) {
    // Declared outside the block, since the worker thread writes to these until the WorkerThread
    // is destroyed.
    std::atomic<QThread*> workedOn = nullptr;
    std::atomic<QThread*> deletedOn = nullptr;
    QString threadName;
    std::atomic<bool> started = false;
    std::atomic<bool> ownerLeaving = false;
    std::atomic<bool> callEnded = false;
    {
        WorkerThread thread(QStringLiteral("Probe"));
        // The test never deletes the probe; that is left to the WorkerThread.
        auto* probe = new Probe(deletedOn);
        thread.start(probe);
        QMetaObject::invokeMethod(probe, [&] {
            workedOn = QThread::currentThread();
            threadName = QThread::currentThread()->objectName();
            started = true;
            // Holds the call open until the owner is about to leave the block.
            while (!ownerLeaving)
                std::this_thread::yield();
            callEnded = true;
        });
        // Without this wait the block could end before the call had begun, and the test would not
        // show that a running call is waited for.
        while (!started)
            std::this_thread::yield();
        ownerLeaving = true;
    }
    EXPECT_TRUE(callEnded) << "the thread ended before the call under way";
    EXPECT_EQ(threadName, "Probe");
    EXPECT_NE(workedOn.load(), QThread::currentThread());
    // deletedOn stays null if the probe is never deleted, so this fails for a leak as well.
    EXPECT_EQ(deletedOn.load(), workedOn.load()) << "deleted on its own thread, once";
}

} // namespace
} // namespace snipwell::testing
