// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ClipboardSource.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace snipwell {

// Two clipboards of one session watched as one source: the main one (Wayland's, through data
// control), which the program also writes and whose mouse selection it may watch, and the X11
// clipboard of the session's XWayland beside it. Each keeps its own capture thread; their
// reports reach the handler one at a time, numbered anew in the order they are handed on and
// marked with the channel they came through. Telling a copy seen through both is the capture's.
class PairedClipboardSource final : public ClipboardSource {
public:
    PairedClipboardSource(std::unique_ptr<ClipboardSource> main,
                          std::unique_ptr<ClipboardSource> xwayland);
    ~PairedClipboardSource() override;

    void start(ChangeHandler handler) override;
    void stop() override;
    bool reportsChanges() const override { return main->reportsChanges(); }
    void checkForChange() override { main->checkForChange(); }
    void watchPrimarySelection(bool watch) override { main->watchPrimarySelection(watch); }
    bool offersPrimarySelection() const override { return main->offersPrimarySelection(); }
    void setOwnWindowActive(bool active) override;

private:
    ChangeHandler through(ClipboardChannel channel);

    std::unique_ptr<ClipboardSource> main;
    std::unique_ptr<ClipboardSource> xwayland;
    ChangeHandler handler;
    // Held while a report runs; guards `sequence`.
    std::mutex reporting;
    std::uint64_t sequence = 0;
};

} // namespace snipwell
