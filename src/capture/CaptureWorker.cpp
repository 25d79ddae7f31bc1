#include "capture/CaptureWorker.h"

#include "capture/CaptureProcessing.h"
#include "store/ClipboardStore.h"

#include <deque>
#include <memory>
#include <mutex>

namespace snipwell {

// The worker thread's side: the queue of captures and the store connection, which is opened,
// used and closed on that thread only.
class CaptureQueue final : public QObject {
public:
    CaptureQueue(std::optional<std::string> baseFolder, const SettingsStore& settings,
                 const Clock& clock, std::function<void()> stored)
        : baseFolder(std::move(baseFolder)), settings(settings), clock(clock),
          stored(std::move(stored)) {}

    // Any thread.
    void push(CapturedContent content) {
        {
            const std::lock_guard lock(mutex);
            incoming.push_back(std::move(content));
        }
        QMetaObject::invokeMethod(
            this, [this] { drain(); }, Qt::QueuedConnection);
    }

    // Worker thread: every queued capture, oldest first.
    void drain() {
        openStore();
        while (auto content = take()) {
            if (auto prepared = CaptureProcessing::prepare(*content, *store)) {
                CaptureProcessing::insert(*store, *prepared);
                stored();
            }
        }
    }

    void closeStore() { store.reset(); }

    void setSavingNoticeHandler(std::function<void(const SavingNotice&)> handler) {
        savingNotice = std::move(handler);
        if (store)
            store->onSavingNotice = savingNotice;
    }

    void openStore() {
        if (store)
            return;
        store = std::make_unique<ClipboardStore>(baseFolder, settings, clock);
        store->onSavingNotice = savingNotice;
    }

private:
    std::optional<CapturedContent> take() {
        const std::lock_guard lock(mutex);
        if (incoming.empty())
            return std::nullopt;
        CapturedContent content = std::move(incoming.front());
        incoming.pop_front();
        return content;
    }

    std::optional<std::string> baseFolder;
    const SettingsStore& settings;
    const Clock& clock;
    std::function<void()> stored;
    std::unique_ptr<ClipboardStore> store;
    std::function<void(const SavingNotice&)> savingNotice;
    std::mutex mutex;
    std::deque<CapturedContent> incoming;
};

CaptureWorker::CaptureWorker(std::optional<std::string> baseFolder, const SettingsStore& settings,
                             const Clock& clock, QObject* parent)
    : QObject(parent) {
    // Posted to this object: Qt drops the calls still pending when it is destroyed.
    queue = new CaptureQueue(std::move(baseFolder), settings, clock, [this] {
        QMetaObject::invokeMethod(
            this, [this] { notifyStored(); }, Qt::QueuedConnection);
    });
    thread.setObjectName(QStringLiteral("CaptureWorker"));
    queue->moveToThread(&thread);
    thread.start();
    // Opened at once, so that its folders are made and its failures logged at start.
    QMetaObject::invokeMethod(queue, [queue = queue] { queue->openStore(); });
}

CaptureWorker::~CaptureWorker() {
    QMetaObject::invokeMethod(queue, [queue = queue] {
        queue->drain();
        queue->closeStore();
        QThread::currentThread()->quit();
    });
    thread.wait();
    delete queue;
}

void CaptureWorker::enqueue(CapturedContent content) {
    queue->push(std::move(content));
}

void CaptureWorker::setSavingNoticeHandler(std::function<void(const SavingNotice&)> handler) {
    QMetaObject::invokeMethod(queue, [queue = queue, handler = std::move(handler)] {
        queue->setSavingNoticeHandler(handler);
    });
}

void CaptureWorker::waitUntilIdle() {
    // Runs behind every capture queued before it.
    QMetaObject::invokeMethod(
        queue, [] {}, Qt::BlockingQueuedConnection);
}

void CaptureWorker::notifyStored() {
    if (onStored)
        onStored();
}

} // namespace snipwell
