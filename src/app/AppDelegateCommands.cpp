// SPDX-License-Identifier: GPL-3.0-or-later
// The tray item, its menu and the application commands of AppDelegate.

#include "Utils/Log.h"
#include "app/AppAlerts.h"
#include "app/AppDelegate.h"
#include "app/AppShortcutFilter.h"
#include "app/StatusMenu.h"
#include "history/HistoryViewModel.h"
#include "history/HistoryWindowController.h"
#include "hotkey/HotKeyCombination.h"
#include "hotkey/HotKeyManager.h"
#include "platform/ClipboardSource.h"
#include "platform/system/LoginAutostart.h"
#include "platform/system/WaylandSession.h"
#include "preferences/HotkeyControl.h"
#include "preferences/PreferencesWindow.h"
#include "settings/RecordingRules.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

namespace snipwell {

// Puts the program in the tray and carries out the commands of its menu, of the in-app shortcut
// and of the pause and resume remote calls. The paused flag lives in the settings: pausing and
// resuming write it there, and showRecordingState then copies it, with the current hotkey, to the
// menu, the icon, the tooltip and an existing history window. That copying does nothing until the
// tray item and its menu exist, so they are made first. The preferences window is made when first
// asked for and kept.
void AppDelegate::setupMenuBar() {
    statusItem = std::make_unique<QSystemTrayIcon>(QIcon(QStringLiteral(":/icons/snipwell.svg")));
    statusItem->setToolTip(QStringLiteral("Snipwell"));
    statusMenu = std::make_unique<QMenu>();
    const QPointer<AppDelegate> self(this);
    auto command = [self](void (AppDelegate::*action)()) {
        return [self, action] {
            if (self)
                (self.data()->*action)();
        };
    };
    // These go by position and all have the same type, so a swapped pair would still compile and
    // run the wrong command.
    buildStatusMenu(*statusMenu, {
                                     command(&AppDelegate::menuShowHistory),
                                     command(&AppDelegate::menuTogglePause),
                                     command(&AppDelegate::menuClearAll),
                                     command(&AppDelegate::menuOpenPreferences),
                                     command(&AppDelegate::menuShowAbout),
                                     command(&AppDelegate::menuQuit),
                                 });
    // The tray item does not take ownership of the menu; statusMenu keeps it alive.
    statusItem->setContextMenu(statusMenu.get());
    // Done before the item is shown, so a program started while paused appears with the grey icon
    // at once.
    showRecordingState();
    // A left click opens the menu as well, as a status item does.
    connect(statusItem.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only a plain click is handled: the tray item opens its context menu on a right
                // click by itself.
                if (reason == QSystemTrayIcon::Trigger)
                    statusMenu->popup(QCursor::pos());
            });
    // Without a tray host the item stays hidden until one appears; everything else works.
    statusItem->show();
}

void AppDelegate::setupAppShortcuts() {
    const QPointer<AppDelegate> self(this);
    appShortcuts = std::make_unique<AppShortcutFilter>([self] {
        if (self)
            self->openPreferences();
    });
    // Installed on the application, the filter sees the events of every window. Qt does not own
    // it, so appShortcuts holds it.
    qApp->installEventFilter(appShortcuts.get());
}

void AppDelegate::menuShowHistory() {
    windowController().show();
}

void AppDelegate::menuTogglePause() {
    setRecordingPausedState(!isRecordingPaused(settings));
}

void AppDelegate::pauseRecording() {
    setRecordingPausedState(true);
}

void AppDelegate::resumeRecording() {
    setRecordingPausedState(false);
}

// Pausing twice writes the setting and the log line once, but the display is brought up to date
// either way.
void AppDelegate::setRecordingPausedState(bool paused) {
    if (paused != isRecordingPaused(settings)) {
        setRecordingPaused(settings, paused);
        Log("AppDelegate").info(paused ? "Recording paused" : "Recording resumed");
    }
    showRecordingState();
}

void AppDelegate::showRecordingState() {
    if (!statusItem || !statusMenu)
        return;
    const bool paused = isRecordingPaused(settings);
    showRecordingPaused(*statusMenu, paused);
    const QString hotKey = QString::fromStdString(hotKeyShown());
    showHotKey(*statusMenu, hotKey);
    // Paused, the icon is drawn greyed out, as the desktop draws a disabled one.
    const QIcon icon(QStringLiteral(":/icons/snipwell.svg"));
    statusItem->setIcon(paused ? QIcon(icon.pixmap(QSize(64, 64), QIcon::Disabled)) : icon);
    statusItem->setToolTip(paused ? tr("Snipwell（已暂停记录）\n按 %1 打开历史记录").arg(hotKey)
                                  : tr("Snipwell\n按 %1 打开历史记录").arg(hotKey));
    // The pointer is tested directly because windowController() would create the window just to
    // update its note.
    if (windowControllerInstance)
        windowControllerInstance->showStatusNote();
}

void AppDelegate::menuClearAll() {
    // No question is asked here: the view model was given confirmClearAll as its callback in
    // wireViewModel.
    viewModel().clearAll();
}

void AppDelegate::menuOpenPreferences() {
    openPreferences();
}

void AppDelegate::menuShowAbout() {
    showAboutPanel();
}

void AppDelegate::menuQuit() {
    // This only asks the event loop to end, and returns to its caller first.
    QCoreApplication::quit();
}

void AppDelegate::openPreferences() {
    // The facts about the session are gathered once, when the window is made; later openings reuse
    // that window and do not read them again.
    if (!preferencesWindow)
        preferencesWindow = std::make_unique<PreferencesWindow>(
            settings, updateChecker(),
            PreferencesSession{
                pasteKeystroke.support(),
                clipboard.source->reportsChanges() ? ClipboardWatch::Reported
                                                   : ClipboardWatch::Polled,
                LoginAutostart::forUser(),
                imageTextSupport(imageTextOptions(settings), installedTessdata()),
                syncService.get(),
                clipboard.source->offersPrimarySelection() ? MouseSelection::Offered
                                                           : MouseSelection::NotOffered,
                desktopShortcutKeeper ? DesktopShortcutOffer::Gnome : DesktopShortcutOffer::None,
                // In a Wayland session a native copy comes through data control, or through
                // the compositor's X11 window (GNOME), neither naming its application; sway's
                // focus does.
                inWaylandSession() && !swayFrontmostApplication ? CopySources::X11Only
                                                                : CopySources::Named});
    // Told at each opening, because showHotKeyState skips a window that does not exist yet and a
    // registration may have finished before this one was made.
    preferencesWindow->view()->showHotkeyState(hotkeyState());
    preferencesWindow->present();
}

// An empty binding counts as none. With Super+Shift+V stored and Ctrl+Alt+V bound by the desktop,
// the result is Ctrl+Alt+V; with nothing bound, it is the stored text.
std::string AppDelegate::hotKeyShown() {
    const std::optional<std::string>& bound = hotKeyManager().desktopBinding();
    return bound && !bound->empty() ? *bound : storedHotKeyText(settings);
}

HotkeyState AppDelegate::hotkeyState() {
    return {hotKeyManager().takenHotKey().has_value(), hotKeyManager().desktopBinding()};
}

// The answer is dropped, since the alert has a single button.
void AppDelegate::showAboutPanel() {
    alerts.runModal(aboutAlert());
}

// One count picks the alert and reads its answer, so the buttons shown and their meaning agree
// even if entries are pinned while the alert is open.
ClearChoice AppDelegate::confirmClearAll(std::int64_t pinnedCount) {
    const Alert alert =
        pinnedCount > 0 ? clearAllWithPinnedAlert(pinnedCount) : clearAllConfirmationAlert();
    return clearChoiceOf(alerts.runModal(alert), pinnedCount);
}

} // namespace snipwell
