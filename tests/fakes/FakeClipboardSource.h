// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ClipboardSource.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace snipwell::testing {

// A clipboard held in memory. offer() stands for another application's copy: a started source
// that reports changes hands it to the handler at once, on the caller's thread (standing for the
// capture thread); a polling one keeps the newest offer until checkForChange(). Records every
// target the handler reads.
class FakeClipboardSource final : public ClipboardSource {
public:
    using Targets = std::vector<std::pair<std::string, QByteArray>>;

    struct Offer {
        Targets targets;
        std::optional<std::string> sourceApp = "Text Editor";
        // Targets whose reads time out, as an owner that stops answering.
        std::set<std::string> unanswered = {};
        // A mouse selection is reported only while the source watches it, and at once (as if
        // it had already stopped changing).
        Selection selection = Selection::Clipboard;
        ClipboardChannel channel = ClipboardChannel::Main;
    };

    explicit FakeClipboardSource(bool reportsChanges = true) : reporting(reportsChanges) {}

    void offer(Offer offer);
    void offerText(const std::string& text);
    void selectText(const std::string& text, std::optional<std::string> sourceApp = "Terminal");

    void start(ChangeHandler newHandler) override;
    void stop() override { handler = nullptr; }
    bool reportsChanges() const override { return reporting; }
    void checkForChange() override;
    void watchPrimarySelection(bool watch) override { watchesPrimary = watch; }

    bool isStarted() const { return static_cast<bool>(handler); }
    bool isWatchingPrimary() const { return watchesPrimary; }
    int checks() const { return checkCount; }
    // The targets read of the last change reported, in order.
    const std::vector<std::string>& reads() const { return readTargets; }

private:
    void report(const Offer& offer);

    bool reporting;
    ChangeHandler handler;
    std::optional<Offer> waiting;
    std::uint64_t sequence = 0;
    int checkCount = 0;
    bool watchesPrimary = false;
    std::vector<std::string> readTargets;
};

} // namespace snipwell::testing
