/*
 * Splits a paste between two threads. The calling thread notes the active window and later, in
 * paste, hands that window and the key to Sender, whose thread does the slow work through
 * X11PasteSender. Only the job queue and the stopping flag are shared, both under one mutex.
 * rememberActiveWindow has to come before each paste, because a queued paste uses up the
 * remembered window.
 */
#include "platform/X11PasteKeystroke.h"

#include "Utils/Log.h"
#include "platform/HotKeyRegistrarChoice.h"
#include "platform/X11ActiveWindow.h"
#include "platform/X11PasteSender.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace snipwell {

namespace {

constexpr Log logger("PasteAfterPick");

xcb_connection_t* qtConnection() {
    auto* application = qGuiApp;
    if (!application)
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

PasteSupport sessionSupport(xcb_connection_t* connection) {
    // Tested before the connection, because a Wayland session can also offer an X11 display
    // through XWayland.
    if (isWaylandSession(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY")))
        return PasteSupport::WaylandSession;
    if (!connection)
        return PasteSupport::NoDisplay;
    // This reply belongs to xcb's extension cache and must not be freed, unlike ordinary replies.
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (!xtest || !xtest->present) {
        logger.info("The X server has no XTEST extension — paste after a pick is off.");
        return PasteSupport::NoXTest;
    }
    return PasteSupport::Available;
}

} // namespace

// The paste thread: takes the pastes one after another, in the order they were asked for.
class X11PasteKeystroke::Sender final {
public:
    Sender() : thread([this] { run(); }) {}

    ~Sender() {
        {
            const std::lock_guard lock(mutex);
            // Set under the mutex so that the change cannot fall between the thread's test of its
            // wait condition and its going to sleep, where the wake-up would be lost and join
            // would hang.
            stopping = true;
        }
        wake.notify_one();
        thread.join();
    }

    void add(std::uint32_t window, PasteKey key) {
        {
            const std::lock_guard lock(mutex);
            jobs.push_back({window, key});
        }
        wake.notify_one();
    }

private:
    struct Job {
        std::uint32_t window;
        PasteKey key;
    };

    void run() {
        // The sender is created on this thread and used only here. Its stop test takes the mutex
        // itself, so it must not be called while run holds the lock.
        X11PasteSender paste([this] {
            const std::lock_guard lock(mutex);
            return stopping;
        });
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            // Stopping wins over waiting jobs: pastes still queued at destruction are dropped.
            if (stopping)
                return;
            const Job job = jobs.front();
            jobs.pop_front();
            // Unlocked during the paste, so that add does not block the calling thread and the
            // stop test can take the mutex; with the lock still held, that test would deadlock.
            lock.unlock();
            paste.pasteInto(job.window, job.key);
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    // Last: it runs over the members above.
    std::thread thread;
};

X11PasteKeystroke::X11PasteKeystroke() : supportValue(sessionSupport(qtConnection())) {}

// Defined here, where Sender is a complete type, as the unique_ptr needs to delete it.
X11PasteKeystroke::~X11PasteKeystroke() = default;

void X11PasteKeystroke::rememberActiveWindow() {
    // Cleared first, so that an early return cannot leave the window of an earlier showing as the
    // target.
    rememberedWindow.reset();
    xcb_connection_t* connection = qtConnection();
    if (supportValue != PasteSupport::Available || !connection)
        return;
    if (activeWindowAtom == 0)
        activeWindowAtom = X11ActiveWindow::internAtom(connection, "_NET_ACTIVE_WINDOW");
    rememberedWindow = X11ActiveWindow::read(connection, activeWindowAtom);
}

void X11PasteKeystroke::paste(PasteKey key) {
    if (supportValue == PasteSupport::WaylandSession) {
        logger.info("No standard way to send keys to another application in a Wayland session "
                    "— nothing pasted.");
        return;
    }
    if (supportValue != PasteSupport::Available) {
        logger.info("Cannot send keys without XTEST on an X11 display — nothing pasted.");
        return;
    }
    if (!rememberedWindow) {
        logger.info("No other window was active when the strip showed — nothing pasted.");
        return;
    }
    // The thread starts with the first paste that has a target, and later pastes share it.
    if (!sender)
        sender = std::make_unique<Sender>();
    sender->add(*rememberedWindow, key);
    // One pick, one paste: the next one needs the strip to show again.
    rememberedWindow.reset();
}

} // namespace snipwell
