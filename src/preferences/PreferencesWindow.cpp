#include "preferences/PreferencesWindow.h"

#include "preferences/PreferencesView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace snipwell {

PreferencesWindow::PreferencesWindow(SettingsStore& settings, UpdateChecking* updates)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::CustomizeWindowHint),
      content(new PreferencesView(settings, updates)) {
    setWindowTitle(QStringLiteral("Snipwell Preferences"));
    setFixedSize(width, height);
    // Larger system fonts can make the content taller than the window; it then scrolls
    // instead of being cut off.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content->adjustSize();
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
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
