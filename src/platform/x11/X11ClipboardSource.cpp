// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11ClipboardSource.h"

#include "Utils/Log.h"
#include "platform/CopySizeLimit.h"
#include "platform/x11/X11Atoms.h"
#include "platform/x11/X11ClipboardOwner.h"
#include "platform/x11/X11CompositorOwner.h"
#include "platform/x11/X11PrimarySelection.h"
#include "platform/x11/X11SelectionTransfer.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>
#include <deque>

namespace snipwell {

namespace {

constexpr Log log("X11ClipboardSource");

using Clock = std::chrono::steady_clock;
using EventPointer = X11SelectionTransfer::EventPointer;
using Outcome = X11SelectionTransfer::Outcome;

} // namespace

// Everything that runs on the capture thread: its window, the changes seen and not yet reported,
// and the conversions of the change being reported.
class X11ClipboardSource::Session final : public ClipboardReader {
public:
    Session(xcb_connection_t* connection, bool hasXFixes, int wakeFd, Requests& requests,
            ChangeHandler handler, std::size_t largestRead, CompositorCopies compositorCopies);
    ~Session() override;

    void run();
    std::optional<QByteArray> read(const std::string& target) override;

private:
    struct Change {
        xcb_atom_t selection = XCB_ATOM_NONE;
        xcb_window_t owner = XCB_WINDOW_NONE;
        xcb_timestamp_t timestamp = XCB_CURRENT_TIME;
    };
    // What nextEvent() waits for besides an event: a change to report, or a reply (which a
    // change does not interrupt).
    enum class Waiting { ForChanges, ForReply };

    EventPointer nextEvent(std::optional<Clock::time_point> deadline, Waiting waiting);
    void handleEvent(const xcb_generic_event_t& event);
    void lookForNewOwner();
    void reportPending();
    void reportSettledSelection();
    bool isReplaced() const;
    bool isOvertaken() const;
    void report(const Change& change);
    std::optional<std::vector<std::string>> targets();
    std::optional<QByteArray> convert(xcb_atom_t target);
    // Ends the reads of the change being reported, logging why.
    void abandon(Outcome outcome, xcb_atom_t target);

    xcb_connection_t* connection;
    bool hasXFixes;
    int wakeFd;
    Requests& requests;
    ChangeHandler handler;
    std::size_t largestRead;
    CompositorCopies compositorCopies;
    X11Atoms atoms;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_window_t window = XCB_WINDOW_NONE;
    std::uint8_t xfixesEventBase = 0;
    xcb_atom_t clipboardAtom = XCB_ATOM_NONE;
    xcb_atom_t targetsAtom = XCB_ATOM_NONE;
    xcb_atom_t propertyAtom = XCB_ATOM_NONE;
    std::deque<Change> pending;
    xcb_window_t lastOwner = XCB_WINDOW_NONE;
    std::unique_ptr<X11ClipboardOwner> owners;
    // Tells the window manager's own copies: under an XWayland the compositor's, handing a
    // native copy on, which names no application.
    std::unique_ptr<X11CompositorOwner> compositor;
    std::unique_ptr<X11PrimarySelection> primary;
    std::optional<X11SelectionTransfer> transfer;
    // The change being reported.
    Change current;
    std::uint64_t sequence = 0;
    bool abandoned = false;
};

X11ClipboardSource::Session::Session(xcb_connection_t* connection, bool hasXFixes, int wakeFd,
                                     Requests& requests, ChangeHandler handler,
                                     std::size_t largestRead, CompositorCopies compositorCopies)
    : connection(connection), hasXFixes(hasXFixes), wakeFd(wakeFd), requests(requests),
      handler(std::move(handler)), largestRead(largestRead), compositorCopies(compositorCopies),
      atoms(connection) {
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    window = xcb_generate_id(connection);
    const std::uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &eventMask);
    clipboardAtom = atoms.atom("CLIPBOARD");
    targetsAtom = atoms.atom("TARGETS");
    propertyAtom = atoms.atom("SNIPWELL_CLIPBOARD");
    if (hasXFixes) {
        xfixesEventBase = xcb_get_extension_data(connection, &xcb_xfixes_id)->first_event;
        xcb_xfixes_select_selection_input(connection, window, clipboardAtom,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    } else {
        // Only later owners count: what the clipboard holds at start is never reported.
        auto reply = owned(xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, clipboardAtom), nullptr));
        lastOwner = reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    }
    primary = std::make_unique<X11PrimarySelection>(connection, window, hasXFixes);
    primary->follow(requests.primary);
    transfer.emplace(connection, window, propertyAtom, conversionDeadline, largestRead,
                     X11SelectionTransfer::Loop{
                         [this](auto deadline) { return nextEvent(deadline, Waiting::ForReply); },
                         [this](const auto& event) { handleEvent(event); },
                         [this] { return isOvertaken(); }});
    xcb_flush(connection);
    owners =
        std::make_unique<X11ClipboardOwner>(connection, root, DesktopEntryNames::fromEnvironment());
    compositor = std::make_unique<X11CompositorOwner>(connection, root, atoms);
}

X11ClipboardSource::Session::~Session() {
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
}

// The next event, or nothing once the deadline passed, a stop was asked for or the connection
// broke; waiting for changes, also once one is pending. Sleeps in poll(): no timer wakes the
// thread while nothing happens.
EventPointer X11ClipboardSource::Session::nextEvent(std::optional<Clock::time_point> deadline,
                                                    Waiting waiting) {
    while (!requests.stop && !xcb_connection_has_error(connection)) {
        if (auto* event = xcb_poll_for_event(connection))
            return EventPointer(event);
        if (requests.check.exchange(false))
            lookForNewOwner();
        if (requests.primary != primary->isWatched())
            primary->follow(requests.primary);
        if (!pending.empty() && waiting == Waiting::ForChanges)
            return EventPointer();
        int timeout = -1;
        if (deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0)
                return EventPointer();
            timeout = static_cast<int>(left.count());
        }
        pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (poll(fds, 2, timeout) > 0 && (fds[1].revents & POLLIN)) {
            std::uint64_t count = 0;
            [[maybe_unused]] auto ignored = ::read(wakeFd, &count, sizeof count);
        }
    }
    return EventPointer();
}

void X11ClipboardSource::Session::handleEvent(const xcb_generic_event_t& event) {
    if (!hasXFixes || (event.response_type & 0x7f) != xfixesEventBase + XCB_XFIXES_SELECTION_NOTIFY)
        return;
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notify.selection == XCB_ATOM_PRIMARY) {
        primary->ownerChanged({notify.owner, notify.selection_timestamp});
        return;
    }
    // A cleared clipboard holds nothing to record.
    if (notify.selection == clipboardAtom && notify.owner != XCB_WINDOW_NONE)
        pending.push_back({clipboardAtom, notify.owner, notify.selection_timestamp});
}

void X11ClipboardSource::Session::lookForNewOwner() {
    if (hasXFixes)
        return;
    auto reply = owned(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, clipboardAtom), nullptr));
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    if (owner == lastOwner)
        return;
    lastOwner = owner;
    if (owner != XCB_WINDOW_NONE)
        pending.push_back({clipboardAtom, owner, XCB_CURRENT_TIME});
}

void X11ClipboardSource::Session::run() {
    while (!requests.stop && !xcb_connection_has_error(connection)) {
        if (auto event = nextEvent(primary->nextLook(), Waiting::ForChanges))
            handleEvent(*event);
        reportPending();
        reportSettledSelection();
    }
}

void X11ClipboardSource::Session::reportPending() {
    while (!pending.empty() && !requests.stop) {
        const Change change = pending.front();
        pending.pop_front();
        ++sequence;
        // Once a newer owner has taken the clipboard, the earlier contents cannot be read any
        // more: a conversion would reach the newer owner.
        if (!pending.empty())
            continue;
        report(change);
    }
}

void X11ClipboardSource::Session::reportSettledSelection() {
    if (!pending.empty() || requests.stop)
        return;
    if (auto owner = primary->takeSettled()) {
        ++sequence;
        report({XCB_ATOM_PRIMARY, owner->window, owner->timestamp});
    }
}

// A newer change of the same selection replaced the contents being read; what a conversion
// returned now would be its.
bool X11ClipboardSource::Session::isReplaced() const {
    return current.selection == XCB_ATOM_PRIMARY ? primary->isWaiting() : !pending.empty();
}

// A newer change waits behind the one being read: for the clipboard a newer copy, for the mouse
// selection also a copy, which goes first.
bool X11ClipboardSource::Session::isOvertaken() const {
    return !pending.empty() || isReplaced();
}

void X11ClipboardSource::Session::report(const Change& change) {
    current = change;
    abandoned = false;
    const bool byCompositor = compositor->owns(change.owner);
    if (byCompositor && change.selection == clipboardAtom &&
        compositorCopies == CompositorCopies::PassOver)
        return;
    auto offered = targets();
    if (!offered)
        return;
    ClipboardChange reported;
    reported.sequence = sequence;
    reported.targets = std::move(*offered);
    reported.sourceApp = byCompositor ? std::string() : owners->applicationName(change.owner);
    reported.selection =
        change.selection == XCB_ATOM_PRIMARY ? Selection::Primary : Selection::Clipboard;
    handler(reported, *this);
}

std::optional<std::vector<std::string>> X11ClipboardSource::Session::targets() {
    const auto bytes = convert(targetsAtom);
    if (!bytes)
        return std::nullopt;
    const auto count = static_cast<std::size_t>(bytes->size()) / sizeof(xcb_atom_t);
    std::vector<xcb_atom_t> values(count);
    std::memcpy(values.data(), bytes->constData(), count * sizeof(xcb_atom_t));
    return atoms.names(values);
}

std::optional<QByteArray> X11ClipboardSource::Session::read(const std::string& target) {
    if (isReplaced())
        return std::nullopt;
    return convert(atoms.atom(target));
}

std::optional<QByteArray> X11ClipboardSource::Session::convert(xcb_atom_t target) {
    if (abandoned || requests.stop)
        return std::nullopt;
    auto result = transfer->convert(current.selection, target, current.timestamp);
    if (result.outcome == Outcome::Read)
        return std::move(result.bytes);
    if (result.outcome != Outcome::Refused && !requests.stop)
        abandon(result.outcome, target);
    return std::nullopt;
}

void X11ClipboardSource::Session::abandon(Outcome outcome, xcb_atom_t target) {
    abandoned = true;
    const bool isSelection = current.selection == XCB_ATOM_PRIMARY;
    const ReadSelection read = isSelection ? ReadSelection::Primary : ReadSelection::Clipboard;
    const std::string what = std::string(isSelection ? "selection" : "copy");
    const std::string name = atoms.name(target);
    if (outcome == Outcome::Overtaken) {
        log.info(std::string("A newer ") + (isSelection ? "selection or copy" : "copy") +
                 " came while the " + (isSelection ? "mouse selection's " : "clipboard's ") + name +
                 " was read; this " + what + " is not recorded.");
    } else if (outcome == Outcome::Larger) {
        log.error(tooLargeReadLine(read, name, largestRead));
    } else {
        log.error(unansweredReadLine(read, name, conversionDeadline));
    }
}

X11ClipboardSource::X11ClipboardSource(const std::string& displayName, std::size_t largestRead,
                                       CompositorCopies compositorCopies)
    : largestRead(largestRead), compositorCopies(compositorCopies) {
    connection = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        log.error("Cannot connect to the X display; the clipboard is not watched.");
        return;
    }
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        // XFixes reports selection owners from version 1 on; the version must be asked first.
        auto version = owned(xcb_xfixes_query_version_reply(
            connection, xcb_xfixes_query_version(connection, 1, 0), nullptr));
        hasXFixes = version && version->major_version >= 1;
    }
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

X11ClipboardSource::~X11ClipboardSource() {
    stop();
    if (connection)
        xcb_disconnect(connection);
    if (wakeFd >= 0)
        close(wakeFd);
}

void X11ClipboardSource::start(ChangeHandler handler) {
    if (thread.joinable() || xcb_connection_has_error(connection) || wakeFd < 0)
        return;
    requests.stop = false;
    // The window and the subscriptions are made before start() returns, so that no change
    // made right after it is missed.
    auto session = std::make_shared<Session>(connection, hasXFixes, wakeFd, requests,
                                             std::move(handler), largestRead, compositorCopies);
    thread = std::thread([session] { session->run(); });
}

void X11ClipboardSource::stop() {
    if (!thread.joinable())
        return;
    requests.stop = true;
    wake();
    thread.join();
}

void X11ClipboardSource::checkForChange() {
    if (hasXFixes)
        return;
    requests.check = true;
    wake();
}

void X11ClipboardSource::watchPrimarySelection(bool watch) {
    requests.primary = watch;
    if (thread.joinable())
        wake();
}

void X11ClipboardSource::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto ignored = ::write(wakeFd, &one, sizeof one);
}

} // namespace snipwell
