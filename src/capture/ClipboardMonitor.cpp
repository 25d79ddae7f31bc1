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

const Log logger("ClipboardMonitor");

constexpr double minimumInterval = 0.1;
constexpr double maximumInterval = 5.0;

} // namespace

ClipboardMonitor::ClipboardMonitor(ClipboardSource& source, CaptureWorker& worker,
                                   FrontmostApplication& frontmostApplication,
                                   SettingsStore& settings, QObject* parent)
    : QObject(parent), source(source), worker(worker), frontmostApplication(frontmostApplication),
      settings(settings),
      recordingRules(settings, {Preferences::recordingPaused, Preferences::excludedApplications}) {
    const QPointer<ClipboardMonitor> self(this);
    worker.onStored = [self] {
        if (self)
            self->notifyNewItem();
    };
}

ClipboardMonitor::~ClipboardMonitor() {
    stop();
}

double ClipboardMonitor::clampedInterval(double value) {
    if (std::isnan(value) || value <= 0)
        return Preferences::defaultClipboardPollingInterval;
    return std::clamp(value, minimumInterval, maximumInterval);
}

std::string ClipboardMonitor::imageHash(const QImage& image) {
    return CaptureProcessing::imageHash(image);
}

void ClipboardMonitor::start() {
    if (isRunning)
        return;
    isRunning = true;
    // Runs on the capture thread; the worker's queue takes captures from any thread.
    source.start([&worker = worker, &frontmost = frontmostApplication,
                  &rules = recordingRules](const ClipboardChange& change, ClipboardReader& reader) {
        // Paused, nothing of the change is read, not even who made it.
        if (isRecordingPaused(rules)) {
            logger.info("A copy was not recorded: recording is paused");
            return;
        }
        auto content = ClipboardReading::read(change, reader, frontmost);
        if (!content)
            return;
        // Copies of an excluded application are kept out like a password manager's secret.
        if (captureVerdict(rules, content->sourceApp) != CaptureVerdict::Record) {
            logger.info("A copy from " + content->sourceApp +
                        " was not recorded: the application is excluded");
            return;
        }
        worker.enqueue(std::move(*content));
    });
    if (source.reportsChanges())
        return;
    scheduleTimer();
    observeIntervalChanges();
}

void ClipboardMonitor::stop() {
    retireTimer();
    if (defaultsObserver) {
        settings.removeObserver(*defaultsObserver);
        defaultsObserver.reset();
    }
    if (isRunning)
        source.stop();
    isRunning = false;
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

void ClipboardMonitor::notifyNewItem() {
    if (onNewItem)
        onNewItem();
}

} // namespace snipwell
