// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11PasteKeystroke.h"

#include "Utils/Log.h"
#include "platform/system/WaylandSession.h"
#include "platform/x11/X11ActiveWindow.h"
#include "platform/x11/X11PasteSender.h"
#include "platform/x11/XcbHelpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <deque>
#include <mutex>
#include <thread>

namespace snipwell {

namespace {

constexpr Log log("PasteAfterPick");

PasteSupport sessionSupport(xcb_connection_t* connection) {
    if (inWaylandSession())
        return PasteSupport::WaylandSession;
    if (!connection)
        return PasteSupport::NoDisplay;
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (!xtest || !xtest->present) {
        log.info("The X server has no XTEST extension — paste after a pick is off.");
        return PasteSupport::NoXTest;
    }
    return PasteSupport::Available;
}

// What a Shift+Insert paste offers as the mouse selection: the pick that this program put on
// the clipboard, read from its own data without a round trip. Nothing when the clipboard is
// another application's by now.
X11PasteSender::PrimaryPick primaryPick(PasteKey key) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (key != PasteKey::ShiftInsert || !clipboard->ownsClipboard())
        return {};
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasText())
        return {true, std::nullopt};
    return {true, data->text().toStdString()};
}

} // namespace

// The paste thread: takes the pastes one after another, in the order they were asked for, and
// between them answers requests for the mouse selection it offers.
class X11PasteKeystroke::Sender final {
public:
    Sender() : wakeDescriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread([this] { run(); }) {}

    ~Sender() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake();
        thread.join();
        close(wakeDescriptor);
    }

    void add(const X11ActiveWindow::Identity& window, PasteKey key,
             X11PasteSender::PrimaryPick primary) {
        {
            const std::lock_guard lock(mutex);
            jobs.push_back({window, key, std::move(primary)});
        }
        wake();
    }

private:
    struct Job {
        X11ActiveWindow::Identity window;
        PasteKey key;
        X11PasteSender::PrimaryPick primary;
    };

    void run() {
        X11PasteSender paste(
            [this] {
                const std::lock_guard lock(mutex);
                return stopping;
            },
            [this] {
                const std::lock_guard lock(mutex);
                return !jobs.empty();
            });
        while (auto job = next(paste))
            paste.pasteInto(job->window, job->key, job->primary);
    }

    // The next paste, once there is one; nothing once stopping.
    std::optional<Job> next(X11PasteSender& paste) {
        while (true) {
            {
                const std::lock_guard lock(mutex);
                if (stopping)
                    return std::nullopt;
                if (!jobs.empty()) {
                    Job job = std::move(jobs.front());
                    jobs.pop_front();
                    return job;
                }
            }
            paste.serve();
            pollfd descriptors[] = {{wakeDescriptor, POLLIN, 0}, {paste.descriptor(), POLLIN, 0}};
            // Without a connection (-1) the second entry is ignored.
            poll(descriptors, 2, -1);
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(wakeDescriptor, &count, sizeof count);
        }
    }

    void wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write(wakeDescriptor, &one, sizeof one);
    }

    std::mutex mutex;
    std::deque<Job> jobs;
    bool stopping = false;
    int wakeDescriptor;
    // Last: it runs over the members above.
    std::thread thread;
};

X11PasteKeystroke::X11PasteKeystroke() : supportValue(sessionSupport(qtX11Connection())) {}

X11PasteKeystroke::~X11PasteKeystroke() = default;

void X11PasteKeystroke::rememberActiveWindow() {
    rememberedWindow.reset();
    xcb_connection_t* connection = qtX11Connection();
    if (supportValue != PasteSupport::Available || !connection)
        return;
    if (activeWindowAtom == 0)
        activeWindowAtom = internAtom(connection, "_NET_ACTIVE_WINDOW", AtomLookup::OnlyIfExists);
    if (const auto window = X11ActiveWindow::read(connection, activeWindowAtom))
        rememberedWindow = X11ActiveWindow::identify(connection, *window);
}

void X11PasteKeystroke::paste(PasteKey key) {
    if (supportValue == PasteSupport::WaylandSession) {
        log.info("No standard way to send keys to another application in a Wayland session "
                 "— nothing pasted.");
        return;
    }
    if (supportValue != PasteSupport::Available) {
        log.info("Cannot send keys without XTEST on an X11 display — nothing pasted.");
        return;
    }
    if (!rememberedWindow) {
        log.info("No other window was active when the strip showed — nothing pasted.");
        return;
    }
    if (!sender)
        sender = std::make_unique<Sender>();
    sender->add(*rememberedWindow, key, primaryPick(key));
    // One pick, one paste: the next one needs the strip to show again.
    rememberedWindow.reset();
}

} // namespace snipwell
