#include "preferences/PreferencesWindow.h"

#include "preferences/PreferencesView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace snipwell {

// A tool window like the program's other windows, with no taskbar entry of its own. Above
// ordinary windows like the history strip: opened from the strip, the window is centred on a
// screen where the strip covers its lower half, and would open behind it.
PreferencesWindow::PreferencesWindow(SettingsStore& settings, UpdateChecking* updates,
                                     PasteSupport pasteSupport)
    : QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint),
      content(new PreferencesView(settings, updates, pasteSupport)) {
    setWindowTitle(tr("Snipwell Preferences"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content, 0, Qt::AlignTop);
    // Fonts taller than the ones the layout was drawn for (CJK system fonts) need more than 460
    // points; the window then grows to show everything rather than cut off the last section.
    setFixedSize(designWidth, std::max(designHeight, content->sizeHint().height()));
}

void PreferencesWindow::present() {
    centre();
    show();
    raise();
    activateWindow();
    centre();
}

void PreferencesWindow::centre() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

} // namespace snipwell
