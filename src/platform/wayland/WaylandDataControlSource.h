// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ClipboardSource.h"
#include "platform/CopySizeLimit.h"

#include <QByteArray>
#include <QImage>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

struct wl_display;

namespace snipwell {

// One type of an offer this program puts on the clipboard: its bytes, or an image that is
// encoded as PNG only when a reader asks for it (off the UI thread).
using OfferedData = std::variant<QByteArray, QImage>;
using OfferedTypes = std::vector<std::pair<std::string, OfferedData>>;

// The Wayland clipboard read and set through the data-control protocol of wlroots compositors
// and KWin (zwlr_data_control_manager_v1), on a capture thread with a Wayland connection of its
// own: no surface and no keyboard focus are needed, so every copy in a native application is
// seen as it happens. Reads of an offer are pipes with a deadline and a bound in bytes; what the
// clipboard holds when the source binds is not a copy. Our own offers go to their readers through
// one writer thread of the source's (OfferWriter), ended with it. When asked, the primary selection
// too (data control version 2), read once no new offer came for a moment. Not for GNOME's mutter,
// which offers no data control.
class WaylandDataControlSource final : public ClipboardSource {
public:
    // How long a source may take to write one type of its offer.
    static constexpr std::chrono::milliseconds transferDeadline{2000};

    // Connects to $WAYLAND_DISPLAY and looks for data control and a seat; without them
    // isAvailable() is false and the source reports nothing. A type offered in more than
    // `largestRead` bytes is not read, and nothing more of that change.
    explicit WaylandDataControlSource(std::size_t largestRead = largestRecordedText);
    ~WaylandDataControlSource() override;
    WaylandDataControlSource(const WaylandDataControlSource&) = delete;
    WaylandDataControlSource& operator=(const WaylandDataControlSource&) = delete;

    // True when the compositor offers data control and a seat.
    bool isAvailable() const { return available; }

    void start(ChangeHandler handler) override;
    void stop() override;
    bool reportsChanges() const override { return true; }
    void checkForChange() override {}
    void watchPrimarySelection(bool watch) override;
    // Data control has a primary selection from version 2 on.
    bool offersPrimarySelection() const override { return primaryOffered; }
    void setOwnWindowActive(bool active) override { ownWindowActive = active; }

    // From any thread: the clipboard holds exactly these types from now on (none: empty). Needs
    // a started source; the capture thread serves readers until another client replaces it.
    void offer(OfferedTypes types);

private:
    class Session;

    void wake();

    wl_display* display = nullptr;
    std::unique_ptr<Session> session;
    bool available = false;
    bool primaryOffered = false;
    int wakeFd = -1;
    std::atomic<bool> stopRequested = false;
    std::atomic<bool> primaryWanted = false;
    std::atomic<bool> ownWindowActive = false;
    std::mutex offersMutex;
    std::vector<OfferedTypes> queuedOffers;
    std::thread thread;
};

} // namespace snipwell
