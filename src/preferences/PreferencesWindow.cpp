// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/PreferencesWindow.h"

#include "preferences/PreferencesView.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace snipwell {

namespace {

// Room for the title bar and frame that the window manager adds around the window.
constexpr int windowFrameAllowance = 40;

QScreen* screenUnderPointer() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

// A tool window like the program's other windows, with no taskbar entry of its own. Above
// ordinary windows like the history strip: opened from the strip, the window is centred on a
// screen where the strip covers its lower half, and would open behind it.
PreferencesWindow::PreferencesWindow(SettingsStore& settings, UpdateChecking* updates,
                                     PreferencesSession session)
    : QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint),
      content(new PreferencesView(settings, updates, session)), scroller(new QScrollArea) {
    setWindowTitle(tr("Snipwell 偏好设置"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroller->setFrameShape(QFrame::NoFrame);
    // Tab goes from control to control, never to the scrolling frame around them.
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->setWidget(content);
    layout->addWidget(scroller);
    content->installEventFilter(this);
    // The window opens with the keyboard in the first field, not on the page tabs.
    content->itemCountField()->setFocus();
    fitTo(screenUnderPointer());
}

// The window is as tall as its tallest page needs with the desktop's font at the window's width,
// wrapped texts included, at least 460 points, as far as the screen lets it. Beyond that the
// content scrolls, and the scroll bar takes its width from the content's right margin, so that
// the window keeps its width.
void PreferencesWindow::fitTo(const QScreen* screen) {
    const int wanted = std::max(
        {designHeight, content->sizeHint().height(), content->heightForWidth(designWidth)});
    const int room = screen ? screen->availableGeometry().height() - windowFrameAllowance : wanted;
    const int height = std::max(designHeight, std::min(wanted, room));
    const bool scrolls = height < wanted;
    const int scrollBarWidth = scrolls ? scroller->verticalScrollBar()->sizeHint().width() : 0;
    if (QLayout* contentLayout = content->layout()) {
        QMargins margins = contentLayout->contentsMargins();
        margins.setRight(margins.left() - scrollBarWidth);
        contentLayout->setContentsMargins(margins);
    }
    content->setFixedWidth(designWidth - scrollBarWidth);
    scroller->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setFixedSize(designWidth, height);
}

// Escape reaches the window only when the control with the focus has no use for it: a
// recording hotkey is cancelled first, an open list closes first.
void PreferencesWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A font that changes while the window exists (the desktop's, sent after the start, or a new
// size chosen) makes every text take more or less room, and so does a note that appears or
// hides on a page (why a limit is not stored, the key the desktop binds instead): the window
// fits again once the content has laid itself out anew.
void PreferencesWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refitLater();
}

bool PreferencesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content && event->type() == QEvent::LayoutRequest)
        refitLater();
    return QWidget::eventFilter(watched, event);
}

// The window keeps its place; only its height follows the content.
void PreferencesWindow::refitLater() {
    if (refitQueued)
        return;
    refitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refitQueued = false;
            fitTo(screen());
        },
        Qt::QueuedConnection);
}

void PreferencesWindow::present() {
    fitTo(screenUnderPointer());
    centre();
    show();
    raise();
    activateWindow();
    centre();
}

void PreferencesWindow::centre() {
    QScreen* screen = screenUnderPointer();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

} // namespace snipwell
