// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppDelegate.h"

#include "Utils/Log.h"

#include "app/AppShortcutFilter.h"
#include "app/HotKeyNotices.h"
#include "app/SavingNotices.h"
#include "capture/CaptureWorker.h"
#include "capture/ClipboardMonitor.h"
#include "capture/SettingsMirror.h"
#include "history/HistoryViewModel.h"
#include "history/HistoryWindowController.h"
#include "hotkey/DesktopShortcutKeeper.h"
#include "hotkey/HotKeyManager.h"
#include "hotkey/HotkeySettingsObserver.h"
#include "ocr/ImageTextRules.h"
#include "platform/CopySizeLimit.h"
#include "platform/system/Environment.h"
#include "preferences/PreferencesWindow.h"
#include "settings/Preferences.h"
#include "settings/RecordingRules.h"
#include "store/ClipboardStore.h"
#include "store/HistoryReader.h"
#include "syncing/SyncService.h"
#include "update/UpdateChecker.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWindow>

namespace snipwell {

Language programLanguage(const SettingsStore& settings) {
    return effectiveLanguage(languageChoice(settings.string(Preferences::language)),
                             localeVariables());
}

ImageTextOptions imageTextOptions(const SettingsStore& settings) {
    const std::string languages =
        imageTextLanguages(programLanguage(settings), systemLanguage(localeVariables()));
    return installedImageTextOptions(QString::fromStdString(languages));
}

AppDelegate::AppDelegate(HistoryAtStart historyAtStart, QObject* parent)
    : QObject(parent), historyAtStart(historyAtStart), settings(userSettingsFile()) {
    const Language language = programLanguage(settings);
    Log("AppDelegate")
        .info(language == Language::English ? "Language: English" : "Language: Chinese");
    translations = std::make_unique<Translations>(language);
    // The one shared update checker comes to life on its first check.
    UpdateChecker::configureShared(settings, alerts, urlOpener);
    followOwnWindows();
}

AppDelegate::~AppDelegate() {
    settings.removeObserver(imageTextSettings);
}

// A mouse selection made while one of the program's windows is on screen with the keyboard is
// the program's own, none of the user's copies. Qt reports the keyboard leaving a hidden window
// only a moment later, so the hiding of that window counts at once.
void AppDelegate::followOwnWindows() {
    const auto tell = [this] {
        const QWindow* focus = QGuiApplication::focusWindow();
        clipboard.source->setOwnWindowActive(focus && focus->isVisible());
    };
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this, tell](QWindow* focus) {
        disconnect(focusWindowShown);
        if (focus)
            focusWindowShown = connect(focus, &QWindow::visibleChanged, this, tell);
        tell();
    });
}

CaptureWorker& AppDelegate::worker() {
    if (captureWorker)
        return *captureWorker;
    captureSettings = std::make_unique<SettingsMirror>(
        settings,
        std::vector<std::string>{Preferences::maxItemCountKey, Preferences::maxRetentionDaysKey});
    IdleCheckOptions idleCheck;
    if (const auto seconds = idleCheckSecondsFromEnvironment())
        idleCheck.quietPeriod = std::chrono::seconds(*seconds);
    captureWorker = std::make_unique<CaptureWorker>(userDataHome(), *captureSettings, clock,
                                                    largestReadFromEnvironment(), defaultLockWait,
                                                    std::move(idleCheck));
    return *captureWorker;
}

ClipboardMonitor& AppDelegate::monitor() {
    if (!monitorInstance)
        monitorInstance = std::make_unique<ClipboardMonitor>(
            *clipboard.source, worker(),
            swayFrontmostApplication ? *swayFrontmostApplication : frontmostApplication, settings);
    return *monitorInstance;
}

HistoryViewModel& AppDelegate::viewModel() {
    if (!viewModelInstance)
        viewModelInstance = std::make_unique<HistoryViewModel>(pasteboard());
    return *viewModelInstance;
}

HotKeyManager& AppDelegate::hotKeyManager() {
    if (!hotKeyManagerInstance)
        hotKeyManagerInstance = std::make_unique<HotKeyManager>(*hotKeyRegistrar, settings);
    return *hotKeyManagerInstance;
}

HistoryWindowController& AppDelegate::windowController() {
    if (!windowControllerInstance) {
        HistoryViewModel& model = viewModel();
        windowControllerInstance = std::make_unique<HistoryWindowController>(
            model,
            HistoryWindowController::Services{settings, clock, screens, &windowHints(),
                                              updateChecker(), &pasteKeystroke, &grabbedFocus});
        windowControllerInstance->hotKeyText = [self = QPointer<AppDelegate>(this)] {
            return self ? self->hotKeyShown() : std::string();
        };
    }
    return *windowControllerInstance;
}

Pasteboard& AppDelegate::pasteboard() {
    return clipboard.pasteboard ? *clipboard.pasteboard : x11Pasteboard;
}

WindowHints& AppDelegate::windowHints() {
    return swayWindowHints ? *swayWindowHints : x11WindowHints;
}

UpdateChecking* AppDelegate::updateChecker() {
    return &UpdateChecker::sharedChecking();
}

void AppDelegate::applicationDidFinishLaunching() {
    // 1. Accessory: no taskbar entry and no main window.
    setAccessoryPolicy();
    // 2. Registered defaults.
    registerDefaults();
    // 3. The capture worker starts and opens the history on its thread: the one full open (the
    // schema and its upgrades, the file's check, the sweep of orphaned pictures).
    worker();
    // 4.-7. The view model, which shows no history until the worker says it is open, and
    // reads it from then on; the view model's callbacks; the worker's stored callback.
    wireViewModel();
    // 8. The tray item and its menu; through it the user hears when copies are not saved, and
    // where a damaged database went.
    setupMenuBar();
    watchSaving();
    // 9. The monitor, feeding the worker, and its polling start; what the clipboard holds now
    // is never recorded. The images recorded are read in the background once the history is
    // open (historyOpened).
    monitor().start();
    // 10. The global hotkey, as stored (Super+Shift+V when unset); the tray and the preferences
    // say when another program holds it.
    watchHotKeyRegistrations();
    hotKeyManager().registerStored();
    // 11. Its presses toggle the history window; set only after the registration.
    hotKeyManager().onHotKeyPressed = [self = QPointer<AppDelegate>(this)] {
        if (self)
            self->toggleHistoryWindow();
    };
    // 12. A changed hotkey setting re-registers the hotkey.
    observeHotkeyChanges();
    // 13. Ctrl+, opens the preferences in every window of the program.
    setupAppShortcuts();
    // 14. Other processes of the user reach the commands through the session bus; before the
    // window shows, so that whoever sees the window can reach the remote too.
    offerRemoteControl();
    // 15. The history window is shown at a start by hand, without waiting for the history: it
    // says it is being opened, and lists the entries once it is. The autostart entry at login
    // starts in the background, and the hotkey or the tray brings the window.
    if (historyAtStart == HistoryAtStart::Shown)
        windowController().show();
}

void AppDelegate::watchSaving() {
    trayNotifier = std::make_unique<QtTrayNotifier>(*statusItem);
    savingNotices = std::make_unique<SavingNotices>(*trayNotifier);
    const QPointer<AppDelegate> self(this);
    // Reported on the worker's thread, which saves every capture and change; told on this one.
    worker().setSavingNoticeHandler([self](const SavingNotice& notice) {
        QMetaObject::invokeMethod(
            self,
            [self, notice] {
                if (self)
                    self->savingNotices->savingChanged(notice);
            },
            Qt::QueuedConnection);
    });
    worker().setDatabaseFileHandler([self](DatabaseAtPath found) {
        QMetaObject::invokeMethod(
            self,
            [self, found] {
                if (self)
                    self->databaseFileChanged(found);
            },
            Qt::QueuedConnection);
    });
}

void AppDelegate::historyOpened(const std::optional<std::string>& movedAside) {
    HistoryViewModel& model = viewModel();
    const std::string file = ClipboardStore::databaseFileIn(userDataHome());
    // Typing in the search field never waits for the database.
    if (!file.empty())
        model.searchInBackground(file);
    // Nor does any other read of the window: its connection upgrades and sweeps nothing (the
    // worker did), and it does not wait while another program holds a lock.
    std::unique_ptr<HistoryReader> reader;
    if (!file.empty())
        reader = std::make_unique<HistoryReader>(file, ReaderAccess::KeepsCounts,
                                                 std::chrono::milliseconds(0));
    model.readFrom(std::move(reader));
    if (movedAside && savingNotices)
        savingNotices->databaseMovedAside(*movedAside);
    readTextInImages();
    startSync();
}

void AppDelegate::watchHotKeyRegistrations() {
    hotKeyNotices = std::make_unique<HotKeyNotices>(*trayNotifier);
    hotKeyManager().onRegistered = [self = QPointer<AppDelegate>(this)] {
        if (self)
            self->showHotKeyState();
    };
}

void AppDelegate::showHotKeyState() {
    const std::optional<std::string>& taken = hotKeyManager().takenHotKey();
    if (taken)
        hotKeyNotices->hotKeyTaken(*taken);
    if (preferencesWindow)
        preferencesWindow->view()->showHotkeyState(hotkeyState());
    // The tray and the strip name the key the desktop binds, once it has said.
    showRecordingState();
}

void AppDelegate::databaseFileChanged(DatabaseAtPath found) {
    // The window's connections follow the file by themselves at their next read.
    if (viewModelInstance)
        viewModelInstance->refresh();
    savingNotices->databaseFileChanged(found);
}

void AppDelegate::applicationWillTerminate() {
    // 1. Watching the clipboard ends; captures still queued are stored.
    monitor().stop();
    // 2. The global hotkey is released.
    hotKeyManager().unregister();
}

void AppDelegate::applicationWillExit() {
    if (monitorInstance)
        monitorInstance->stop();
    syncService.reset();
    if (captureWorker)
        captureWorker->finish();
}

void AppDelegate::wireViewModel() {
    HistoryViewModel& model = viewModel();
    const QPointer<AppDelegate> self(this);
    model.showPreferences = [self] {
        if (self)
            self->openPreferences();
    };
    model.showAbout = [self] {
        if (self)
            self->showAboutPanel();
    };
    model.confirmClearAll = [self](std::int64_t pinned) {
        return self ? self->confirmClearAll(pinned) : ClearChoice::Cancel;
    };
    // A copy back, a delete, a pin or a clear never waits for the database: they take the
    // capture worker's queue, which keeps them while another program holds the write lock.
    model.changeInBackground(
        [worker = &worker()](HistoryViewModel::HistoryChange change, std::function<void()> done) {
            worker->enqueueChange(std::move(change), std::move(done));
        });
    worker().onHistoryOpened = [self](const std::optional<std::string>& movedAside) {
        if (self)
            self->historyOpened(movedAside);
    };
    worker().onDatabaseMovedAside = [self](const std::string& movedAside) {
        if (!self)
            return;
        // The window's connections follow the new file by themselves at their next read.
        self->viewModel().refresh();
        if (self->savingNotices)
            self->savingNotices->databaseMovedAside(movedAside);
    };
    worker().onStored = [self] {
        if (!self)
            return;
        self->viewModel().refresh();
        if (self->imageTexts)
            self->imageTexts->wake();
    };
}

void AppDelegate::readTextInImages() {
    // Once, whichever history opens after.
    if (imageTexts)
        return;
    const ImageTextOptions options = imageTextOptions(settings);
    const std::string languages = options.languages.toStdString();
    const QString tessdata = installedTessdata();
    const ImageTextSupport support = imageTextSupport(options, tessdata);
    constexpr Log log("ImageText");
    if (support == ImageTextSupport::NoReader)
        return log.info("The text in images is not read: no reader at " +
                        options.readerProgram.toStdString());
    if (support == ImageTextSupport::NoLanguageData)
        return log.info("The text in images is not read: no Tesseract data for " + languages +
                        " in " + tessdata.toStdString());
    const std::string file = ClipboardStore::databaseFileIn(userDataHome());
    if (file.empty())
        return;
    log.info("The text in images is read in " + languages);
    imageTexts = std::make_unique<ImageTextScheduler>(file, options);
    imageTexts->onImageDone = [self = QPointer<AppDelegate>(this)](std::int64_t) {
        if (self && self->windowControllerInstance)
            self->windowControllerInstance->imageTextRead();
    };
    imageTextSettings = settings.addObserver([self = QPointer<AppDelegate>(this)] {
        if (self)
            self->followImageTextSettings();
    });
    followImageTextSettings();
}

void AppDelegate::followImageTextSettings() {
    imageTexts->setEnabled(readsTextInImages(settings) && !isRecordingPaused(settings));
}

void AppDelegate::toggleHistoryWindow() {
    windowController().toggle();
}

void AppDelegate::observeHotkeyChanges() {
    const QPointer<AppDelegate> self(this);
    hotkeyObserver =
        std::make_unique<HotkeySettingsObserver>(settings, [self](HotKeyCombination combination) {
            if (!self)
                return;
            self->hotKeyManager().reregister(combination.keyCode, combination.modifiers);
            self->showRecordingState();
        });
    if (inGnomeSession() && gnomeShortcuts.isAvailable())
        desktopShortcutKeeper = std::make_unique<DesktopShortcutKeeper>(settings, gnomeShortcuts);
}

// The methods of the remote, by the names they travel under on the bus; the command line sends
// them by these names too (app/CommandLine.cpp).
void AppDelegate::offerRemoteControl() {
    remoteControl.publish({
        {"Toggle", weakCommand(&AppDelegate::toggleHistoryWindow)},
        {"Show", weakCommand(&AppDelegate::menuShowHistory)},
        {"Hide", weakCommand(&AppDelegate::hideHistoryWindow)},
        {"Quit", weakCommand(&AppDelegate::menuQuit)},
        {"Pause", weakCommand(&AppDelegate::pauseRecording)},
        {"Resume", weakCommand(&AppDelegate::resumeRecording)},
    });
}

std::function<void()> AppDelegate::weakCommand(void (AppDelegate::*action)()) {
    return [self = QPointer<AppDelegate>(this), action] {
        if (self)
            (self.data()->*action)();
    };
}

void AppDelegate::hideHistoryWindow() {
    if (windowControllerInstance && windowControllerInstance->isVisible())
        windowControllerInstance->hide();
}

void AppDelegate::setAccessoryPolicy() {
    // Every window of the program is a tool window (no taskbar entry); closing the last one
    // does not end the program, only the quit command does.
    QApplication::setQuitOnLastWindowClosed(false);
}

void AppDelegate::registerDefaults() {
    settings.registerDefaults({
        {Preferences::clipboardPollingInterval, Preferences::defaultClipboardPollingInterval},
        {Preferences::historyWindowOpenCount, std::int64_t{0}},
        {Preferences::lastUpdateCheckAt, std::int64_t{0}},
    });
}

} // namespace snipwell
