// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/ChannelEcho.h"
#include "capture/SelectionEcho.h"
#include "capture/SettingsMirror.h"
#include "platform/SettingsStore.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QTimer;

namespace snipwell {

class CaptureWorker;
class ClipboardReader;
class ClipboardSource;
class FrontmostApplication;

// Records each new copy once: files first, then an image, then text; copies made while
// recording is paused, in an excluded application, that a password manager marks as secret, and
// the program's own copy back, are passed over. While the setting asks for it, the mouse
// selection's text is recorded by the same rules, once it stops changing; a text that arrives
// through both selections within a moment is recorded once (SelectionEcho). The clipboard
// source reads each change on its capture thread, the capture worker stores it (and tells its
// owner); the monitor hands the one to the other and, for a source that cannot report changes, asks
// it to look on a timer that follows the polling-interval setting. One instance per process, owned
// by the application delegate; main thread only.
class ClipboardMonitor final : public QObject {
    Q_OBJECT

public:
    // All four must outlive the monitor. `frontmostApplication` is asked on the capture thread,
    // for a change whose owner the source cannot tell. Does not watch yet.
    ClipboardMonitor(ClipboardSource& source, CaptureWorker& worker,
                     FrontmostApplication& frontmostApplication, SettingsStore& settings,
                     QObject* parent = nullptr);
    ~ClipboardMonitor() override;

    // Starts the source (what the clipboard holds now is never recorded) and, when it cannot
    // report changes, the polling timer, which then follows the interval setting.
    void start();
    // Stops the source, the timer and the settings subscription; safe when already stopped.
    void stop();

    // True while the polling timer runs.
    bool isPolling() const { return timer != nullptr; }

    // The polling interval in seconds for a stored value: ≤ 0 gives 0.5; otherwise within
    // 0.1 to 5.0.
    static double clampedInterval(double value);

private:
    void handleChange(const ClipboardChange& change, ClipboardReader& reader);
    void followPrimarySetting();
    double effectiveInterval() const;
    void scheduleTimer();
    void retireTimer();
    void observeIntervalChanges();
    void intervalSettingChanged();

    QTimer* timer = nullptr;
    ClipboardSource& source;
    CaptureWorker& worker;
    FrontmostApplication& frontmostApplication;
    SettingsStore& settings;
    // The pause, the excluded applications and the mouse selection's setting, read on the
    // capture thread.
    SettingsMirror recordingRules;
    // Capture thread only.
    SelectionEcho selectionEcho;
    ChannelEcho channelEcho;
    std::optional<SettingsStore::ObserverId> defaultsObserver;
    std::optional<SettingsStore::ObserverId> primaryObserver;
    bool watchesPrimary = false;
    double lastSeenInterval = 0;
    bool isRunning = false;
};

} // namespace snipwell
