// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/WaylandDataControlSource.h"

#include "Utils/Log.h"
#include "platform/wayland/DataControlSession.h"
#include "platform/wayland/DataControlTransfer.h"
#include <wlr-data-control-unstable-v1-client-protocol.h>

#include <wayland-client.h>
#include <wlr-data-control-unstable-v1-client-protocol.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace snipwell {

namespace {

// Watches the Wayland selections through the data-control protocol, reports new copies to a
// handler and puts this program's own offers on the clipboard. The constructor connects and binds
// the globals; start() binds the device and then repeats dispatchAndReport() on one thread. Device
// events only leave changes behind, which are reported after dispatching, with the Session as the
// reader whose read() fetches the bytes. Other threads leave offers in a locked queue, or set a
// flag, and wake the loop through an eventfd. The thread must be joined before the session goes,
// and the session before the display.
constexpr Log log("WaylandDataControlSource");

// The highest versions this program speaks.
constexpr std::uint32_t managerVersion = 2;
constexpr std::uint32_t seatVersion = 1;

} // namespace

WaylandDataControlSource::Session::Session(wl_display* display, std::size_t largestRead,
                                           const std::atomic<bool>& ownActive)
    : display(display), largestRead(largestRead), primary(ownActive) {
    // libwayland keeps the pointer to a listener table, so the tables in this code are static and
    // outlive their proxies.
    static const wl_registry_listener registryListener{&Session::global, &Session::globalRemove};
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, this);
    // Blocks until the compositor has listed its globals, so that manager and seat are set, where
    // offered, when the constructor returns.
    wl_display_roundtrip(display);
}

WaylandDataControlSource::Session::~Session() {
    // The proxies are destroyed while the display is still connected, and the final flush sends
    // out the destroy requests. Pending and introduced offers do not overlap, since takeTargets()
    // removes an offer from the second before it enters the first.
    for (auto& change : pending)
        discardOffer(change.offer);
    for (auto& [offer, types] : introducedOffers)
        zwlr_data_control_offer_v1_destroy(offer);
    for (auto& own : ownSources)
        zwlr_data_control_source_v1_destroy(own->source);
    if (startSync)
        wl_callback_destroy(startSync);
    if (device)
        zwlr_data_control_device_v1_destroy(device);
    if (manager)
        zwlr_data_control_manager_v1_destroy(manager);
    if (seat)
        wl_seat_destroy(seat);
    if (registry)
        wl_registry_destroy(registry);
    wl_display_flush(display);
}

void WaylandDataControlSource::Session::global(void* data, wl_registry* registry,
                                               std::uint32_t name, const char* interface,
                                               std::uint32_t version) {
    auto* self = static_cast<Session*>(data);
    const std::string_view offered(interface);
    // Only the first manager is bound, at the lower of both versions: a compositor with version 1
    // gets 1, one with version 3 gets 2. Asking for more than it announced would be a protocol
    // error.
    if (offered == zwlr_data_control_manager_v1_interface.name && !self->manager) {
        self->manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface,
                             std::min(version, managerVersion)));
    } else if (offered == wl_seat_interface.name && !self->seat) {
        // The first seat: desktops have one.
        self->seat = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, seatVersion)));
    }
}

void WaylandDataControlSource::Session::bindDevice(ChangeHandler changeHandler) {
    static const zwlr_data_control_device_v1_listener deviceListener{
        &Session::dataOffer, &Session::selection, &Session::finished, &Session::primarySelection};
    static const wl_callback_listener syncListener{&Session::startAnswered};
    // Set before the device exists, so no event can arrive without a handler in place.
    handler = std::move(changeHandler);
    device = zwlr_data_control_manager_v1_get_data_device(manager, seat);
    zwlr_data_control_device_v1_add_listener(device, &deviceListener, this);
    // What the selections held at binding comes before the answer, if the compositor sends it.
    startSync = wl_display_sync(display);
    wl_callback_add_listener(startSync, &syncListener, this);
    // Sends the requests without waiting; the answer is dispatched later by the capture thread.
    wl_display_flush(display);
}

void WaylandDataControlSource::Session::startAnswered(void* data, wl_callback* callback,
                                                      std::uint32_t) {
    auto* self = static_cast<Session*>(data);
    wl_callback_destroy(callback);
    // Cleared so that the destructor does not destroy the callback a second time.
    self->startSync = nullptr;
    self->startState.roundTripAnswered();
}

void WaylandDataControlSource::Session::dataOffer(void* data, zwlr_data_control_device_v1*,
                                                  zwlr_data_control_offer_v1* offer) {
    static const zwlr_data_control_offer_v1_listener offerListener{&Session::offerType};
    auto* self = static_cast<Session*>(data);
    // Makes an empty entry before any type is announced, so an offer that lists none is still
    // known and destroyed at the end.
    self->introducedOffers[offer];
    zwlr_data_control_offer_v1_add_listener(offer, &offerListener, self);
}

void WaylandDataControlSource::Session::offerType(void* data, zwlr_data_control_offer_v1* offer,
                                                  const char* mimeType) {
    auto* self = static_cast<Session*>(data);
    self->introducedOffers[offer].emplace_back(mimeType);
}

void WaylandDataControlSource::Session::selection(void* data, zwlr_data_control_device_v1*,
                                                  zwlr_data_control_offer_v1* offer) {
    auto* self = static_cast<Session*>(data);
    // Taken out even when the event is no copy: an entry left behind would be destroyed again by
    // the destructor.
    std::vector<std::string> targets = self->takeTargets(offer);
    // What the clipboard held when we bound is not a copy; an emptied clipboard is none either.
    if (!self->startState.isCopy(offer != nullptr)) {
        self->discardOffer(offer);
        return;
    }
    // Only queued here, because the handler may block in read() and must not run in the middle of
    // dispatching.
    self->pending.push_back({offer, std::move(targets)});
}

void WaylandDataControlSource::Session::primarySelection(void* data, zwlr_data_control_device_v1*,
                                                         zwlr_data_control_offer_v1* offer) {
    auto* self = static_cast<Session*>(data);
    // The starting state is judged on arrival, as for the clipboard, while the report waits until
    // the selection has settled.
    self->primary.offered({offer, self->takeTargets(offer)},
                          self->startState.isCopy(offer != nullptr));
}

// The types an offer's events listed, which now leave the offers being introduced.
std::vector<std::string>
WaylandDataControlSource::Session::takeTargets(zwlr_data_control_offer_v1* offer) {
    // A null offer, which stands for an emptied selection, has no entry and gives an empty list.
    auto introduced = introducedOffers.find(offer);
    if (introduced == introducedOffers.end())
        return {};
    std::vector<std::string> targets = std::move(introduced->second);
    introducedOffers.erase(introduced);
    return targets;
}

void WaylandDataControlSource::Session::finished(void* data, zwlr_data_control_device_v1*) {
    static_cast<Session*>(data)->deviceFinished = true;
}

void WaylandDataControlSource::Session::discardOffer(zwlr_data_control_offer_v1* offer) {
    if (offer)
        zwlr_data_control_offer_v1_destroy(offer);
}

void WaylandDataControlSource::Session::reportPending() {
    while (!pending.empty()) {
        // Moved out of the queue before reporting, so the offer has one owner, report(), which
        // destroys it.
        PendingChange change = std::move(pending.front());
        pending.pop_front();
        report(std::move(change), Selection::Clipboard);
    }
}

void WaylandDataControlSource::Session::report(PendingChange change, Selection selection) {
    // read() works on this offer and only during the handler call below; afterwards it is null
    // again and the offer is destroyed.
    current = change.offer;
    currentSelection = selection;
    abandoned = false;
    ClipboardChange reported;
    // One counter serves both selections, so their reports share a single order.
    reported.sequence = ++sequence;
    reported.targets = std::move(change.targets);
    reported.selection = selection;
    // Data control does not name the owner: the capture asks for the active window.
    if (handler)
        handler(reported, *this);
    current = nullptr;
    discardOffer(change.offer);
}

std::optional<QByteArray> WaylandDataControlSource::Session::read(const std::string& target) {
    // One transfer that fails gives up the whole offer: with five types and an owner that does not
    // answer, the capture waits for one deadline, not five.
    if (!current || abandoned)
        return std::nullopt;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        log.error(std::string("Cannot make a pipe for the clipboard: ") + std::strerror(errno));
        return std::nullopt;
    }
    // The compositor passes the write end on to the selection's owner. The flush must come before
    // the wait, or the request would sit in our buffer; our own copy of the write end is closed so
    // that the pipe ends when the owner closes its copy.
    zwlr_data_control_offer_v1_receive(current, target.c_str(), fds[1]);
    wl_display_flush(display);
    ::close(fds[1]);
    auto received = DataControlTransfer::readUntilEnd(fds[0], transferDeadline, largestRead);
    ::close(fds[0]);
    if (received.outcome != DataControlTransfer::Received::Outcome::Whole) {
        abandoned = true;
        log.error(DataControlTransfer::failureLine(received.outcome, target, currentSelection,
                                                   transferDeadline, largestRead));
        return std::nullopt;
    }
    // An empty transfer counts as no data, but does not abandon the offer: its other types can
    // still be read.
    if (received.bytes.isEmpty())
        return std::nullopt;
    return received.bytes;
}

void WaylandDataControlSource::Session::setSelection(OfferedTypes types) {
    static const zwlr_data_control_source_v1_listener sourceListener{&Session::send,
                                                                     &Session::cancelled};
    if (!device)
        return;
    // An offer without types clears the clipboard.
    if (types.empty()) {
        zwlr_data_control_device_v1_set_selection(device, nullptr);
        return;
    }
    auto own = std::make_unique<OwnSource>();
    own->session = this;
    own->source = zwlr_data_control_manager_v1_create_data_source(manager);
    own->types = std::move(types);
    // The listener gets the address of the heap object, which stays the same when the unique_ptr
    // moves into ownSources below.
    zwlr_data_control_source_v1_add_listener(own->source, &sourceListener, own.get());
    // The types must be announced before the source becomes the selection; the protocol treats a
    // later one as an error.
    for (const auto& [mimeType, data] : own->types)
        zwlr_data_control_source_v1_offer(own->source, mimeType.c_str());
    zwlr_data_control_device_v1_set_selection(device, own->source);
    // Kept until the compositor cancels it, as readers may ask for its data until then.
    ownSources.push_back(std::move(own));
}

void WaylandDataControlSource::Session::send(void* data, zwlr_data_control_source_v1*,
                                             const char* mimeType, int fd) {
    auto* own = static_cast<OwnSource*>(data);
    const auto type = std::find_if(own->types.cbegin(), own->types.cend(),
                                   [&](const auto& offered) { return offered.first == mimeType; });
    // The descriptor is ours from here on: closed for a type we did not offer, otherwise handed to
    // the writer, so that a slow reader does not hold up this thread.
    if (type == own->types.cend())
        ::close(fd);
    else
        own->session->writer.write(mimeType, type->second, fd);
}

void WaylandDataControlSource::Session::cancelled(void* data, zwlr_data_control_source_v1* source) {
    auto* own = static_cast<OwnSource*>(data);
    zwlr_data_control_source_v1_destroy(source);
    // Frees the object `own` points to, so nothing may use it after this line.
    std::erase_if(own->session->ownSources, [own](const auto& kept) { return kept.get() == own; });
}

// One turn of the capture thread: waits for Wayland events or a wake-up, dispatches them, sets the
// offers other threads queued, reports new selections. False once connection or device ended.
bool WaylandDataControlSource::Session::dispatchAndReport(
    int wake, bool watchPrimary, const std::function<std::vector<OfferedTypes>()>& takeOffers) {
    // The bound version matters because the protocol has the primary selection only from version 2
    // on.
    primary.follow(watchPrimary, zwlr_data_control_manager_v1_get_version(manager));
    // Preparing fails while events are still queued; they are dispatched first, or the poll could
    // sleep on events already read. Once it succeeds, each path must either read the events or
    // cancel the read.
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    }
    // Also sends what the previous turn left in the buffer, such as a new selection set after its
    // poll.
    wl_display_flush(display);
    // No timer while nothing happens; a selection waiting to settle wakes the thread once.
    const int timeout = primary.pollTimeout();
    pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {wake, POLLIN, 0}};
    // An interrupted wait is no failure: nothing is marked ready, so the read is cancelled and the
    // turn goes on.
    if (::poll(fds, 2, timeout) < 0 && errno != EINTR) {
        wl_display_cancel_read(display);
        return false;
    }
    if (fds[0].revents & POLLIN) {
        if (wl_display_read_events(display) < 0)
            return false;
    } else {
        wl_display_cancel_read(display);
    }
    // The device's listeners run inside dispatch calls on this thread, so the session's own lists
    // need no lock.
    if (wl_display_dispatch_pending(display) < 0 || (fds[0].revents & (POLLERR | POLLHUP)))
        return false;
    // Reading resets the counter, without which each later poll would return at once. Three
    // wake-ups leave a count of 3 that one read clears; none is lost, since takeOffers() then
    // takes the whole queue.
    if (fds[1].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(wake, &count, sizeof count);
    }
    // Set in the order they were queued, so the last one ends up on the clipboard.
    for (OfferedTypes& types : takeOffers())
        setSelection(std::move(types));
    reportPending();
    if (auto settled = primary.takeSettled())
        report({settled->offer, std::move(settled->targets)}, Selection::Primary);
    // Checked last, so that copies queued before the device ended are still reported.
    return !deviceFinished;
}

WaylandDataControlSource::WaylandDataControlSource(std::size_t largestRead) {
    display = wl_display_connect(nullptr);
    if (!display) {
        log.info("No Wayland display; the clipboard is read through X11.");
        return;
    }
    // The session stays even without data control; start() then does nothing because available is
    // false.
    session = std::make_unique<Session>(display, largestRead, ownWindowActive);
    available = session->isAvailable();
    primaryOffered = available && session->offersPrimary();
    if (!available)
        log.info("The compositor offers no data control; the clipboard is read through X11.");
}

WaylandDataControlSource::~WaylandDataControlSource() {
    // The order matters: the thread uses the session and the eventfd, and the session's proxies
    // need the connection.
    stop();
    session.reset();
    if (display)
        wl_display_disconnect(display);
    if (wakeFd >= 0)
        ::close(wakeFd);
}

void WaylandDataControlSource::start(ChangeHandler handler) {
    // The thread stays joinable until stop(), even after its loop has ended, so a repeated start
    // does nothing.
    if (!available || thread.joinable())
        return;
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    stopRequested = false;
    // Done before the thread exists, so the session is not used by two threads at once.
    session->bindDevice(std::move(handler));
    log.info("Watching the Wayland clipboard through data control.");
    thread = std::thread([this] {
        const auto takeOffers = [this] {
            const std::lock_guard lock(offersMutex);
            // Empties the queue under the lock; the requests are made after its release, so
            // offer() does not wait for them.
            return std::exchange(queuedOffers, {});
        };
        while (!stopRequested) {
            if (!session->dispatchAndReport(wakeFd, primaryWanted, takeOffers)) {
                log.error("The Wayland connection ended; no more copies are recorded.");
                return;
            }
        }
    });
}

void WaylandDataControlSource::stop() {
    if (!thread.joinable())
        return;
    // Set before the wake-up, or the thread could wake, see no request to stop and sleep again.
    stopRequested = true;
    wake();
    // A turn under way is finished first, so this may wait for a running handler and its transfer.
    thread.join();
}

void WaylandDataControlSource::watchPrimarySelection(bool watch) {
    // Before start() there is no eventfd to wake, but the value is kept and read on the first
    // turn.
    primaryWanted = watch;
    wake();
}

void WaylandDataControlSource::offer(OfferedTypes types) {
    {
        const std::lock_guard lock(offersMutex);
        // Queued before the wake-up, so the turn it causes finds the offer.
        queuedOffers.push_back(std::move(types));
    }
    wake();
}

void WaylandDataControlSource::wake() {
    if (wakeFd < 0)
        return;
    // An eventfd takes an 8-byte number and adds it to its counter. It is non-blocking, so the
    // caller does not wait here.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
}

} // namespace snipwell
