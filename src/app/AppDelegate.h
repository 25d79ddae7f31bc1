// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/CommandLine.h"
#include "capture/ImageTextScheduler.h"
#include "history/HistoryViewModel.h"
#include "language/Translations.h"
#include "platform/Clock.h"
#include "platform/dbus/DBusRemoteControl.h"
#include "platform/gnome/GnomeCustomShortcut.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtPasteboard.h"
#include "platform/qt/QtScreenProvider.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/QtTrayNotifier.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/session/HotKeyRegistrarChoice.h"
#include "platform/session/SessionClipboard.h"
#include "platform/x11/X11FrontmostApplication.h"
#include "platform/x11/X11GrabbedFocus.h"
#include "platform/x11/X11PasteKeystroke.h"
#include "platform/x11/X11WindowHints.h"
#include "store/DatabaseFileWatch.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QMenu;
class QSystemTrayIcon;

namespace snipwell {

class AppShortcutFilter;
class DesktopShortcutKeeper;
class HotKeyNotices;
struct HotkeyState;
class CaptureWorker;
class SavingNotices;
class ClipboardMonitor;
class HistoryViewModel;
class HistoryWindowController;
class HotKeyManager;
class HotkeySettingsObserver;
class PreferencesWindow;
class SettingsMirror;
class SyncService;
class UpdateChecking;

// The language the program speaks with these settings: the stored choice, else the locale's.
Language programLanguage(const SettingsStore& settings);

// How the text in images is read with these settings: the installed reader, in the languages of
// the program and the locale.
ImageTextOptions imageTextOptions(const SettingsStore& settings);

// Owns every long-lived object of the program and wires them in the launch sequence: the
// platform services and, created on first use, the capture worker (which owns the history's
// store and opens it on its thread), the monitor, the view model (which reads the history through
// a connection of its own once the worker has opened it), the hotkey manager and the history
// window; the tray item and its menu; the preferences window. One instance per process, alive
// until exit.
class AppDelegate final : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(HistoryAtStart historyAtStart = HistoryAtStart::Shown,
                         QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence; called once the event loop runs.
    void applicationDidFinishLaunching();
    // The termination sequence; called when the application is about to quit.
    void applicationWillTerminate();
    // The end of a process that exits from inside the event loop, which then never returns
    // (Qt's X11 backend does so when the connection to the X server breaks): watching the
    // clipboard ends and the captures and changes still waiting get their last try; nothing
    // else is torn down.
    void applicationWillExit();

private:
    CaptureWorker& worker();
    ClipboardMonitor& monitor();
    HistoryViewModel& viewModel();
    HotKeyManager& hotKeyManager();
    HistoryWindowController& windowController();
    UpdateChecking* updateChecker();
    Pasteboard& pasteboard();
    WindowHints& windowHints();

    void setAccessoryPolicy();
    void registerDefaults();
    void wireViewModel();
    void toggleHistoryWindow();
    void hideHistoryWindow();
    void observeHotkeyChanges();
    void offerRemoteControl();
    void watchSaving();
    // The worker has opened the history: the view model reads it from now on, and the tray
    // says where a damaged database went.
    void historyOpened(const std::optional<std::string>& movedAside);
    // Each registration of the hotkey tells whether another program holds it, and which key
    // the desktop binds when it chose another.
    void watchHotKeyRegistrations();
    void showHotKeyState();
    HotkeyState hotkeyState();
    // The hotkey as the tray and the strip name it: the key the desktop binds where it said,
    // else the stored combination.
    std::string hotKeyShown();
    void followOwnWindows();
    // The text in copied images is read in the background where the reader and Tesseract's
    // data are installed, while the preferences' switch is on and recording is not paused.
    void readTextInImages();
    void followImageTextSettings();
    // The database file was removed or replaced and the connection that wrote went on in the
    // one now at the path: the view's connection follows, the strip lists that history, and the
    // tray says so.
    void databaseFileChanged(DatabaseAtPath found);
    // In AppDelegateSync.cpp: the sync, as the settings say, once the history is open.
    void startSync();
    // A call of the action that does nothing once the delegate is gone.
    std::function<void()> weakCommand(void (AppDelegate::*action)());

    // The tray item, its menu and the commands behind it (AppDelegateCommands.cpp).
    void setupMenuBar();
    void setupAppShortcuts();
    void menuShowHistory();
    void menuTogglePause();
    void menuClearAll();
    // Recording paused or resumed: the setting, the tray's entry and icon, a log line.
    void pauseRecording();
    void resumeRecording();
    void setRecordingPausedState(bool paused);
    void showRecordingState();
    void menuOpenPreferences();
    void menuShowAbout();
    void menuQuit();
    void openPreferences();
    void showAboutPanel();
    ClearChoice confirmClearAll(std::int64_t pinnedCount);

    HistoryAtStart historyAtStart;
    std::unique_ptr<QSystemTrayIcon> statusItem;
    std::unique_ptr<QMenu> statusMenu;
    // Messages from the tray item; made with it.
    std::unique_ptr<QtTrayNotifier> trayNotifier;
    std::unique_ptr<SavingNotices> savingNotices;
    std::unique_ptr<HotKeyNotices> hotKeyNotices;

    // Platform services, created before the store that reads them.
    QtSettingsStore settings;
    SystemClock clock;
    QtPasteboard x11Pasteboard;
    X11FrontmostApplication frontmostApplication;
    // Under sway, the focused window's application as sway tells it, native windows included.
    std::unique_ptr<FrontmostApplication> swayFrontmostApplication =
        makeSessionFrontmostApplication(frontmostApplication);
    // The paste after a pick; offers nothing in a Wayland session.
    X11PasteKeystroke pasteKeystroke;
    QtScreenProvider screens;
    X11WindowHints x11WindowHints;
    // Whether the strip's keyboard is only held by a key grab for a moment.
    X11GrabbedFocus grabbedFocus;
    // sway's own placement on top of the X11 hints, under sway only.
    std::unique_ptr<WindowHints> swayWindowHints = makeSessionWindowHints(x11WindowHints);
    QtAlertPresenter alerts;
    QtUrlOpener urlOpener;
    // The X11 grab, or the desktop portal's global shortcuts in a Wayland session.
    std::unique_ptr<HotKeyRegistrar> hotKeyRegistrar = makeSessionHotKeyRegistrar();
    DBusRemoteControl remoteControl;
    // Data control in a Wayland session that offers it, else the X11 clipboard.
    SessionClipboard clipboard = makeSessionClipboard();

    // Installed before the first widget; the language holds until the program ends.
    std::unique_ptr<Translations> translations;

    // Created on first use, never reset; the monitor before the worker it feeds.
    std::unique_ptr<SettingsMirror> captureSettings;
    std::unique_ptr<CaptureWorker> captureWorker;
    std::unique_ptr<ClipboardMonitor> monitorInstance;
    std::unique_ptr<HotKeyManager> hotKeyManagerInstance;
    std::unique_ptr<HistoryViewModel> viewModelInstance;
    std::unique_ptr<HistoryWindowController> windowControllerInstance;
    std::unique_ptr<PreferencesWindow> preferencesWindow;
    std::unique_ptr<HotkeySettingsObserver> hotkeyObserver;
    // GNOME's custom shortcut for the hotkey, kept as the settings ask; only in a GNOME session
    // whose settings have its schemas.
    GnomeCustomShortcut gnomeShortcuts;
    std::unique_ptr<DesktopShortcutKeeper> desktopShortcutKeeper;
    std::unique_ptr<AppShortcutFilter> appShortcuts;
    // Absent where the text in images cannot be read.
    std::unique_ptr<ImageTextScheduler> imageTexts;
    SettingsStore::ObserverId imageTextSettings = 0;
    // Stopped before the capture worker it hands the journal to.
    std::unique_ptr<SyncService> syncService;
    // The visibility of the window that has the keyboard (followOwnWindows).
    QMetaObject::Connection focusWindowShown;
};

} // namespace snipwell
