#include "app/AppDelegate.h"

#include "app/Preferences.h"
#include "capture/ClipboardMonitor.h"
#include "history/HistoryViewModel.h"
#include "history/HistoryWindowController.h"
#include "platform/Environment.h"

#include <QApplication>
#include <QPointer>

namespace snipwell {

namespace {

std::string settingsFilePath() {
    return userConfigHome().value_or(".") + "/Snipwell/Snipwell.conf";
}

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent), settings(settingsFilePath()), store(userDataHome(), settings, clock) {}

AppDelegate::~AppDelegate() = default;

HistoryViewModel& AppDelegate::viewModel() {
    if (!viewModelInstance)
        viewModelInstance = std::make_unique<HistoryViewModel>(store, pasteboard);
    return *viewModelInstance;
}

ClipboardMonitor& AppDelegate::monitor() {
    if (!monitorInstance)
        monitorInstance =
            std::make_unique<ClipboardMonitor>(store, pasteboard, frontmostApplication, settings);
    return *monitorInstance;
}

HistoryWindowController& AppDelegate::windowController() {
    if (!windowControllerInstance)
        windowControllerInstance = std::make_unique<HistoryWindowController>(
            viewModel(), HistoryWindowController::Services{settings, clock, screens, &windowHints});
    return *windowControllerInstance;
}

void AppDelegate::applicationDidFinishLaunching() {
    // 1. Accessory: no taskbar entry and no main window.
    setAccessoryPolicy();
    // 2. Registered defaults.
    registerDefaults();
    // 3. The view model and the monitor, linked.
    viewModel().monitor = &monitor();
    // 4.-6. The view model's callbacks: preferences, about, clear-all confirmation.
    // 7. The monitor's capture callback.
    QPointer<AppDelegate> weakSelf(this);
    monitor().onNewItem = [weakSelf] {
        if (weakSelf)
            weakSelf->viewModel().refresh();
    };
    // 8. The tray menu.
    // 9. Polling starts; what the clipboard holds now is never recorded.
    monitor().start();
    // 10.-11. The global hotkey and its callback.
    // 12. Following the hotkey settings.
    // 13. The in-app shortcuts.
    // 14. The history window is shown.
    windowController().show();
}

void AppDelegate::applicationWillTerminate() {
    // 1. Polling and its settings subscription end.
    monitor().stop();
    // 2. The global hotkey is released.
}

void AppDelegate::setAccessoryPolicy() {
    // Every window of the program is a tool window (no taskbar entry); closing the last one
    // does not end the program, only the quit command does.
    QApplication::setQuitOnLastWindowClosed(false);
}

void AppDelegate::registerDefaults() {
    settings.registerDefaults({
        {Preferences::clipboardPollingInterval, 0.5},
        {Preferences::historyWindowOpenCount, std::int64_t{0}},
        {Preferences::lastUpdateCheckAt, std::int64_t{0}},
    });
}

} // namespace snipwell
