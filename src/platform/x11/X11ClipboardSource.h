// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ClipboardSource.h"
#include "platform/CopySizeLimit.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

struct xcb_connection_t;

namespace snipwell {

// The X11 CLIPBOARD selection read on a capture thread with an xcb connection and a hidden window
// of its own. XFixes reports each new owner; the change's TARGETS are read first, then the
// targets the capture asks for, incremental (INCR) transfers included, each conversion within a
// deadline and a bound in bytes. Without XFixes it finds changes only when asked to look (a new
// owner window). When asked, the PRIMARY selection too, through XFixes only: a burst of new owners
// is read once no new owner came for a moment and no pointer button is held (SelectionSettling).
class X11ClipboardSource final : public ClipboardSource {
public:
    // Whether a copy owned by the window manager's connection is reported: under an XWayland
    // beside data control it is a Wayland copy the compositor hands on, already reported there.
    enum class CompositorCopies { Report, PassOver };

    // How long an owner may leave one conversion (or one INCR chunk) unanswered.
    static constexpr std::chrono::milliseconds conversionDeadline{2000};

    // Connects to `displayName` (the empty text: $DISPLAY). Without a display the source
    // reports nothing and logs why once. A target offered in more than `largestRead` bytes is
    // not read, and nothing more of that change.
    explicit X11ClipboardSource(const std::string& displayName = {},
                                std::size_t largestRead = largestRecordedText,
                                CompositorCopies compositorCopies = CompositorCopies::Report);
    ~X11ClipboardSource() override;
    X11ClipboardSource(const X11ClipboardSource&) = delete;
    X11ClipboardSource& operator=(const X11ClipboardSource&) = delete;

    void start(ChangeHandler handler) override;
    void stop() override;
    bool reportsChanges() const override { return hasXFixes; }
    void checkForChange() override;
    void watchPrimarySelection(bool watch) override;

private:
    class Session;
    // What other threads ask of the capture thread; each is followed once the thread wakes.
    struct Requests {
        std::atomic<bool> stop = false;
        std::atomic<bool> check = false;
        std::atomic<bool> primary = false;
    };

    void wake();

    std::size_t largestRead;
    CompositorCopies compositorCopies;
    xcb_connection_t* connection = nullptr;
    bool hasXFixes = false;
    int wakeFd = -1;
    Requests requests;
    std::thread thread;
};

} // namespace snipwell
