#pragma once

#include "platform/SettingsStore.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QTimer;

namespace snipwell {

class ClipboardStore;
class FrontmostApplication;
class Pasteboard;

// Watches the clipboard by polling its change counter on a repeating timer and records each new
// copy once: files first, then an image, then text. Copies made while recording is paused, in
// an excluded application, or that a password manager marks as secret are passed over. Follows
// the polling-interval setting while running. One instance per process, owned by the
// application delegate; main thread only.
class ClipboardMonitor final : public QObject {
    Q_OBJECT

public:
    // All four must outlive the monitor. Takes the current change count; does not poll yet.
    ClipboardMonitor(ClipboardStore& store, Pasteboard& pasteboard,
                     FrontmostApplication& frontmostApplication, SettingsStore& settings,
                     QObject* parent = nullptr);
    ~ClipboardMonitor() override;

    // Takes the current change count (what the clipboard holds now is never recorded), starts
    // the timer and follows the interval setting.
    void start();
    // Stops the timer and the settings subscription; safe when already stopped.
    void stop();
    // Takes the current change count, so that the program's own write is not captured.
    void syncChangeCount();

    // One tick: on a change of the counter, records what the clipboard holds.
    void checkPasteboard();

    // The polling interval in seconds for a stored value: ≤ 0 gives 0.5; otherwise within
    // 0.1 to 5.0.
    static double clampedInterval(double value);
    // The content hash of an image: the SHA-256 of "image|" and the hex digest of its PNG
    // encoding (of its TIFF encoding, or of its description, when it has no PNG one).
    static std::string imageHash(const QImage& image);

    // Called after each recorded capture.
    std::function<void()> onNewItem;

private:
    double effectiveInterval() const;
    void scheduleTimer();
    void retireTimer();
    void observeIntervalChanges();
    void intervalSettingChanged();
    bool captureFiles(const std::string& sourceApp);
    bool captureImage(const std::string& sourceApp);
    bool captureText(const std::string& sourceApp);
    void notifyNewItem();

    QTimer* timer = nullptr;
    long lastChangeCount = 0;
    ClipboardStore& store;
    Pasteboard& pasteboard;
    FrontmostApplication& frontmostApplication;
    SettingsStore& settings;
    std::optional<SettingsStore::ObserverId> defaultsObserver;
    double lastSeenInterval = 0;
};

} // namespace snipwell
