#include "capture/ClipboardMonitor.h"

#include "Utils/Log.h"
#include "Utils/SHA256Helper.h"
#include "capture/ImageStorage.h"
#include "platform/FrontmostApplication.h"
#include "platform/Pasteboard.h"
#include "platform/PrivateFiles.h"
#include "settings/Preferences.h"
#include "settings/RecordingRules.h"
#include "store/ClipboardStore.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace snipwell {

namespace {

const Log logger("ClipboardMonitor");

constexpr double minimumInterval = 0.1;
constexpr double maximumInterval = 5.0;

std::string hashOfEncoding(const QByteArray& encoded) {
    return sha256("image|" +
                  sha256Hex(encoded.constData(), static_cast<std::size_t>(encoded.size())));
}

std::string imageDescription(const QImage& image) {
    return "QImage(" + std::to_string(image.width()) + "x" + std::to_string(image.height()) +
           ", format " + std::to_string(static_cast<int>(image.format())) + ", dpr " +
           std::to_string(image.devicePixelRatio()) + ")";
}

// Unicode white space and line breaks only (or nothing at all).
bool isBlank(const std::string& text) {
    const QString decoded = QString::fromStdString(text);
    return std::all_of(decoded.cbegin(), decoded.cend(), [](QChar c) { return c.isSpace(); });
}

} // namespace

ClipboardMonitor::ClipboardMonitor(ClipboardStore& store, Pasteboard& pasteboard,
                                   FrontmostApplication& frontmostApplication,
                                   SettingsStore& settings, QObject* parent)
    : QObject(parent), lastChangeCount(pasteboard.changeCount()), store(store),
      pasteboard(pasteboard), frontmostApplication(frontmostApplication), settings(settings) {}

ClipboardMonitor::~ClipboardMonitor() {
    stop();
}

double ClipboardMonitor::clampedInterval(double value) {
    if (std::isnan(value) || value <= 0)
        return Preferences::defaultClipboardPollingInterval;
    return std::clamp(value, minimumInterval, maximumInterval);
}

std::string ClipboardMonitor::imageHash(const QImage& image) {
    if (auto png = ImageStorage::pngData(image))
        return hashOfEncoding(*png);
    if (auto tiff = ImageStorage::encoded(image, "tiff"))
        return hashOfEncoding(*tiff);
    return sha256("image|" + imageDescription(image));
}

void ClipboardMonitor::start() {
    lastChangeCount = pasteboard.changeCount();
    scheduleTimer();
    observeIntervalChanges();
}

void ClipboardMonitor::stop() {
    retireTimer();
    if (defaultsObserver) {
        settings.removeObserver(*defaultsObserver);
        defaultsObserver.reset();
    }
}

void ClipboardMonitor::syncChangeCount() {
    lastChangeCount = pasteboard.changeCount();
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
    connect(timer, &QTimer::timeout, this, &ClipboardMonitor::checkPasteboard);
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

void ClipboardMonitor::checkPasteboard() {
    const long changeCount = pasteboard.changeCount();
    if (changeCount == lastChangeCount)
        return;
    // This state is never examined again, whatever follows finds.
    lastChangeCount = changeCount;

    // Paused, nothing of the change is read, not even who made it.
    if (isRecordingPaused(settings)) {
        logger.info("A copy was not recorded: recording is paused");
        return;
    }
    // A password manager's copy would otherwise be kept in the clear; it is passed over whole.
    if (pasteboard.isConcealed())
        return;
    const std::string sourceApp = frontmostApplication.frontmostApplicationName();
    // Copies of an excluded application are kept out like a password manager's secret.
    if (captureVerdict(settings, sourceApp) != CaptureVerdict::Record) {
        logger.info("A copy from " + sourceApp + " was not recorded: the application is excluded");
        return;
    }
    if (captureFiles(sourceApp) || captureImage(sourceApp))
        return;
    captureText(sourceApp);
}

bool ClipboardMonitor::captureFiles(const std::string& sourceApp) {
    const std::vector<std::string> paths = pasteboard.filePaths();
    if (paths.empty())
        return false;
    store.insertOrUpdateFile(paths, sourceApp);
    notifyNewItem();
    return true;
}

bool ClipboardMonitor::captureImage(const std::string& sourceApp) {
    const std::optional<QImage> image = ImageStorage::imageFromPasteboard(pasteboard);
    if (!image)
        return false;
    // Encoded once: the hash and the stored file come from the same PNG bytes.
    std::optional<QByteArray> png = ImageStorage::pngData(*image);
    const std::string hash = png ? hashOfEncoding(*png) : imageHash(*image);
    FileProblem problem;
    const auto saved = ImageStorage::saveImage(*image, hash, store.imagesDir(),
                                               store.thumbnailsDir(), std::move(png), &problem);
    if (!saved) {
        if (problem.errorNumber != 0)
            store.imageFilesFailed(problem);
        return false;
    }
    store.insertOrUpdateImage(saved->imagePath, saved->thumbnailPath, hash, saved->preview,
                              sourceApp);
    notifyNewItem();
    return true;
}

bool ClipboardMonitor::captureText(const std::string& sourceApp) {
    const std::optional<std::string> text = pasteboard.string();
    if (!text || isBlank(*text))
        return false;
    store.insertOrUpdate(*text, sourceApp);
    notifyNewItem();
    return true;
}

void ClipboardMonitor::notifyNewItem() {
    if (onNewItem)
        onNewItem();
}

} // namespace snipwell
