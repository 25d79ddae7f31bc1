// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ClipboardMonitor.h"

#include "Utils/Log.h"
#include "capture/CaptureProcessing.h"
#include "capture/CaptureWorker.h"
#include "capture/ClipboardReading.h"
#include "platform/ClipboardSource.h"
#include "platform/FrontmostApplication.h"
#include "settings/Preferences.h"
#include "settings/RecordingRules.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace snipwell {

namespace {

constexpr Log log("ClipboardMonitor");

constexpr double minimumInterval = 0.1;
constexpr double maximumInterval = 5.0;

} // namespace

ClipboardMonitor::ClipboardMonitor(ClipboardSource& source, CaptureWorker& worker,
                                   FrontmostApplication& frontmostApplication,
                                   SettingsStore& settings, QObject* parent)
    : QObject(parent), source(source), worker(worker), frontmostApplication(frontmostApplication),
      settings(settings),
      recordingRules(settings, {Preferences::recordingPaused, Preferences::excludedApplications,
                                Preferences::recordPrimarySelection}) {}

ClipboardMonitor::~ClipboardMonitor() {
    stop();
}

double ClipboardMonitor::clampedInterval(double value) {
    if (std::isnan(value) || value <= 0)
        return Preferences::defaultClipboardPollingInterval;
    return std::clamp(value, minimumInterval, maximumInterval);
}

void ClipboardMonitor::start() {
    if (isRunning)
        return;
    isRunning = true;
    source.start([this](const ClipboardChange& change, ClipboardReader& reader) {
        handleChange(change, reader);
    });
    followPrimarySetting();
    if (source.reportsChanges())
        return;
    scheduleTimer();
    observeIntervalChanges();
}

// Runs on the capture thread; the worker's queue takes captures from any thread.
void ClipboardMonitor::handleChange(const ClipboardChange& change, ClipboardReader& reader) {
    const bool isSelection = change.selection == Selection::Primary;
    const std::string what = isSelection ? "A mouse selection" : "A copy";
    // Reported just before the setting was turned off.
    if (isSelection && !recordsPrimarySelection(recordingRules))
        return;
    // Paused, nothing of the change is read, not even who made it.
    if (isRecordingPaused(recordingRules)) {
        log.info(what + " was not recorded: recording is paused");
        return;
    }
    auto content = ClipboardReading::read(change, reader, frontmostApplication);
    if (!content)
        return;
    if (channelEcho.isEcho(change.channel, *content, ChannelEcho::TimePoint::clock::now())) {
        log.info(what + " was not recorded again: the other clipboard of the session just "
                        "brought the same");
        return;
    }
    // Copies of an excluded application are kept out like a password manager's secret.
    if (captureVerdict(recordingRules, content->sourceApp) != CaptureVerdict::Record) {
        log.info(what + " from " + content->sourceApp +
                 " was not recorded: the application is excluded");
        return;
    }
    const auto now = SelectionEcho::TimePoint::clock::now();
    const bool isText = !content->hasFiles() && !content->hasImage() && content->text;
    if (isText && selectionEcho.isEcho(change.selection, *content->text, now)) {
        log.info(what + " was not recorded again: the same text was just " +
                 (isSelection ? "copied" : "selected with the mouse"));
        return;
    }
    selectionEcho.recorded(change.selection, isText ? content->text : std::nullopt, now);
    worker.enqueue(std::move(*content));
}

void ClipboardMonitor::stop() {
    retireTimer();
    if (primaryObserver) {
        settings.removeObserver(*primaryObserver);
        primaryObserver.reset();
    }
    if (defaultsObserver) {
        settings.removeObserver(*defaultsObserver);
        defaultsObserver.reset();
    }
    if (isRunning)
        source.stop();
    isRunning = false;
}

// The source watches the mouse selection only while the setting asks for it, so that nothing
// changes for a user who keeps it off; a change of the setting takes effect at once.
void ClipboardMonitor::followPrimarySetting() {
    watchesPrimary = recordsPrimarySelection(settings);
    source.watchPrimarySelection(watchesPrimary);
    QPointer<ClipboardMonitor> self(this);
    primaryObserver = settings.addObserver([self] {
        if (!self || recordsPrimarySelection(self->settings) == self->watchesPrimary)
            return;
        self->watchesPrimary = !self->watchesPrimary;
        self->source.watchPrimarySelection(self->watchesPrimary);
    });
}

double ClipboardMonitor::effectiveInterval() const {
    return clampedInterval(settings.doubleValue(Preferences::clipboardPollingInterval));
}

void ClipboardMonitor::retireTimer() {
    if (!timer)
        return;
    // Deleted later: a settings change may arrive from inside one of this timer's own ticks.
    timer->stop();
    timer->setParent(nullptr);
    timer->deleteLater();
    timer = nullptr;
}

void ClipboardMonitor::scheduleTimer() {
    // A child of the monitor, so a tick never outlives it; Qt's timers also fire inside the
    // nested event loops of menus and modal dialogs.
    timer = new QTimer(this);
    timer->setInterval(static_cast<int>(std::lround(effectiveInterval() * 1000)));
    connect(timer, &QTimer::timeout, this, [this] { source.checkForChange(); });
    timer->start();
}

void ClipboardMonitor::observeIntervalChanges() {
    if (defaultsObserver)
        settings.removeObserver(*defaultsObserver);
    lastSeenInterval = effectiveInterval();
    QPointer<ClipboardMonitor> self(this);
    defaultsObserver = settings.addObserver([self] {
        if (self)
            self->intervalSettingChanged();
    });
}

void ClipboardMonitor::intervalSettingChanged() {
    const double interval = effectiveInterval();
    if (interval == lastSeenInterval)
        return;
    lastSeenInterval = interval;
    retireTimer();
    scheduleTimer();
}

} // namespace snipwell
