#pragma once

#include "platform/Clock.h"
#include "platform/QtPasteboard.h"
#include "platform/QtScreenProvider.h"
#include "platform/QtSettingsStore.h"
#include "platform/X11FrontmostApplication.h"
#include "platform/X11WindowHints.h"
#include "store/ClipboardStore.h"

#include <QObject>

#include <memory>

namespace snipwell {

class ClipboardMonitor;
class HistoryViewModel;
class HistoryWindowController;

// Owns every long-lived object of the program and wires them in the launch sequence: the
// platform services, the history store (opened on construction) and, created on first use, the
// monitor and the other services. One instance per process, alive until exit.
class AppDelegate final : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence; called once the event loop runs.
    void applicationDidFinishLaunching();
    // The termination sequence; called when the application is about to quit.
    void applicationWillTerminate();

private:
    HistoryViewModel& viewModel();
    ClipboardMonitor& monitor();
    HistoryWindowController& windowController();

    void setAccessoryPolicy();
    void registerDefaults();

    // Platform services, created before the store that reads them.
    QtSettingsStore settings;
    SystemClock clock;
    QtPasteboard pasteboard;
    X11FrontmostApplication frontmostApplication;
    QtScreenProvider screens;
    X11WindowHints windowHints;

    ClipboardStore store;

    // Created on first use, never reset.
    std::unique_ptr<HistoryViewModel> viewModelInstance;
    std::unique_ptr<ClipboardMonitor> monitorInstance;
    std::unique_ptr<HistoryWindowController> windowControllerInstance;
};

} // namespace snipwell
