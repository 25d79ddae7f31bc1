// The tray item, its menu and the application commands of AppDelegate.

#include "app/AppAlerts.h"
#include "app/AppDelegate.h"
#include "app/AppShortcutFilter.h"
#include "app/StatusMenu.h"
#include "history/HistoryViewModel.h"
#include "history/HistoryWindowController.h"
#include "preferences/PreferencesWindow.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

namespace snipwell {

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
    buildStatusMenu(*statusMenu, {
                                     command(&AppDelegate::menuShowHistory),
                                     command(&AppDelegate::menuClearAll),
                                     command(&AppDelegate::menuOpenPreferences),
                                     command(&AppDelegate::menuShowAbout),
                                     command(&AppDelegate::menuQuit),
                                 });
    statusItem->setContextMenu(statusMenu.get());
    // A left click opens the menu as well, as a status item does.
    connect(statusItem.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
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
    qApp->installEventFilter(appShortcuts.get());
}

void AppDelegate::menuShowHistory() {
    windowController().show();
}

void AppDelegate::menuClearAll() {
    viewModel().clearAll();
}

void AppDelegate::menuOpenPreferences() {
    openPreferences();
}

void AppDelegate::menuShowAbout() {
    showAboutPanel();
}

void AppDelegate::menuQuit() {
    QCoreApplication::quit();
}

void AppDelegate::openPreferences() {
    if (!preferencesWindow)
        preferencesWindow = std::make_unique<PreferencesWindow>(settings, updateChecker());
    preferencesWindow->present();
}

void AppDelegate::showAboutPanel() {
    alerts.runModal(aboutAlert());
}

bool AppDelegate::confirmClearAll() {
    return isClearAllConfirmed(alerts.runModal(clearAllConfirmationAlert()));
}

} // namespace snipwell
