// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryWindowController.h"

#include "history/CardShelf.h"
#include "history/FloatingPanel.h"
#include "history/HistoryView.h"
#include "history/HistoryViewModel.h"
#include "hotkey/HotKeyCombination.h"
#include "hotkey/KeyCodes.h"
#include "platform/Clock.h"
#include "platform/GrabbedFocus.h"
#include "platform/PasteKeystroke.h"
#include "platform/ScreenProvider.h"
#include "platform/SettingsStore.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowHints.h"
#include "settings/PasteSettings.h"
#include "settings/Preferences.h"
#include "settings/RecordingRules.h"
#include "update/UpdateChecking.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <array>
#include <cmath>
#include <optional>

namespace snipwell {

namespace {

// The top row's digits 1 to 9 to a position in the list.
constexpr std::array<int, 9> digitKeys = {
    VirtualKey::Digit1, VirtualKey::Digit2, VirtualKey::Digit3,
    VirtualKey::Digit4, VirtualKey::Digit5, VirtualKey::Digit6,
    VirtualKey::Digit7, VirtualKey::Digit8, VirtualKey::Digit9,
};

// Pictures kept between draws: about three screens of cards.
constexpr std::size_t cardPictureCapacity = 24;

std::optional<long> digitPosition(int keyCode) {
    for (std::size_t i = 0; i < digitKeys.size(); ++i) {
        if (digitKeys[i] == keyCode)
            return static_cast<long>(i);
    }
    return std::nullopt;
}

// Inside the window Command is Ctrl (the Linux habit) or Super (where the hotkey puts it).
bool isCommandHeld(Qt::KeyboardModifiers modifiers) {
    return modifiers & (Qt::ControlModifier | Qt::MetaModifier);
}

} // namespace

HistoryWindowController::HistoryWindowController(HistoryViewModel& viewModel, Services services,
                                                 QObject* parent)
    : QObject(parent), viewModel(viewModel), services(services),
      openCountKey(Preferences::historyWindowOpenCount) {
    QPointer<HistoryWindowController> weakSelf(this);
    viewModel.onDismiss = [weakSelf] {
        if (weakSelf)
            weakSelf->picked();
    };
    if (services.grabbedFocus != nullptr)
        services.grabbedFocus->onMovedOn = [weakSelf] {
            if (weakSelf)
                weakSelf->grabbedFocusMovedOn();
        };
}

HistoryWindowController::~HistoryWindowController() {
    if (services.grabbedFocus != nullptr)
        services.grabbedFocus->onMovedOn = nullptr;
    if (localEventMonitor && qApp != nullptr)
        qApp->removeEventFilter(this);
}

ScreenRect HistoryWindowController::placement() const {
    const auto screens = services.screens.screens();
    const auto index = currentScreen(services.screens.pointerPosition(), screens,
                                     services.screens.primaryScreen());
    if (!index)
        return {};
    return historyWindowFrame(screens[*index].availableGeometry);
}

void HistoryWindowController::createWindow() {
    auto* content = new HistoryView(viewModel, cardPictureCapacity);
    window = std::make_unique<FloatingPanel>(content);
    historyView = content;
    placeWindow();
    qApp->installEventFilter(this);
    localEventMonitor = true;
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &HistoryWindowController::focusWindowChanged);
}

void HistoryWindowController::focusWindowChanged(const QWindow* focus) {
    if (window && focus == window->windowHandle())
        hasHadFocus = true;
    // A loss reported before this showing took the keyboard belongs to the previous one.
    if (!hasHadFocus)
        return;
    // No window of the program has the keyboard any more: another application took it. A
    // move to the preferences window or to an alert keeps a window of the program focused.
    // An open menu of the program (the tray's, a context menu) grabs the keyboard, which the
    // window system reports as a loss of focus as well; that one is no other application. Nor
    // is a key grab that holds the keyboard for a moment (the hotkey's, repeating while it is
    // held): it gives it back when it ends, or tells when the keyboard moved on meanwhile.
    lossKeptForGrab = false;
    if (focus != nullptr || !isVisible() || QApplication::activePopupWidget() != nullptr)
        return;
    if (services.grabbedFocus != nullptr && services.grabbedFocus->isHeldByGrab()) {
        lossKeptForGrab = true;
        return;
    }
    hide();
}

// Only a loss kept for the grab is decided here; one the window system has still to report
// (it waits a moment for the keyboard to come back) goes through focusWindowChanged().
void HistoryWindowController::grabbedFocusMovedOn() {
    if (lossKeptForGrab && QGuiApplication::focusWindow() == nullptr)
        focusWindowChanged(nullptr);
}

// A window of the program closed over the strip (the preferences) leaves the keyboard nowhere
// of the program's: the window system gives it to the window below, and tells the program
// nothing, so the strip would stay on screen without it. The keyboard goes back to the strip
// instead, as from a dialog of its own. Menus come and go over it and change nothing; the
// strip's own menu gives it the keyboard back after an alert it opened (HistoryView).
void HistoryWindowController::ownWindowHidden(QObject* watched) {
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !widget->isWindow() || widget->windowType() == Qt::Popup ||
        widget->windowModality() != Qt::NonModal || widget == window.get() || !isVisible())
        return;
    QTimer::singleShot(0, this, [this] {
        const QWindow* focus = QGuiApplication::focusWindow();
        if (!isVisible() || (focus != nullptr && focus->isVisible()))
            return;
        window->activateWindow();
    });
}

void HistoryWindowController::placeWindow() {
    const ScreenRect frame = placement();
    if (frame.width <= 0 || frame.height <= 0)
        return;
    // Whole pixels, keeping the bottom edge on the bottom of the area.
    const int top = static_cast<int>(std::lround(frame.y));
    const int bottom = static_cast<int>(std::lround(frame.bottom()));
    window->setGeometry(static_cast<int>(std::lround(frame.x)), top,
                        static_cast<int>(std::lround(frame.width)), bottom - top);
}

void HistoryWindowController::show() {
    if (!window)
        createWindow();
    if (!window)
        return;
    placeWindow();
    rememberPasteTarget();
    showStatusNote();
    historyView->shelf()->setPickAction(picksPaste() ? HistoryCardView::PickAction::Paste
                                                     : HistoryCardView::PickAction::Copy);
    hasHadFocus = isActive();
    window->winId();
    if (services.windowHints != nullptr && window->windowHandle() != nullptr)
        services.windowHints->placeOnAllDesktops(*window->windowHandle());
    window->show();
    window->raise();
    window->activateWindow();
    if (services.windowHints != nullptr && window->windowHandle() != nullptr)
        services.windowHints->placeOnAllDesktops(*window->windowHandle());
    // Every showing starts without a query: an old one would stand in the field, and typing
    // would add to it. Keys typed into the last showing do not act on this one.
    viewModel.dropWaitingCommands();
    // Clearing a text reads the list again; else it is read here.
    if (viewModel.searchText().isEmpty())
        viewModel.refresh();
    else
        viewModel.setSearchText(QString());
    // Whatever the shelf was scrolled to last time, and however far the window's layout has
    // come: the selected card, and the newest beside it, are in view.
    historyView->revealSelection();
    trackWindowOpen();
}

void HistoryWindowController::hide() {
    if (window)
        window->hide();
    // Keys typed into the strip, still waiting for a search to answer, go with it.
    viewModel.dropWaitingCommands();
}

void HistoryWindowController::showStatusNote() {
    if (!historyView)
        return;
    const std::string named = hotKeyText ? hotKeyText() : std::string();
    const QString hotKey =
        QString::fromStdString(named.empty() ? storedHotKeyText(services.settings) : named);
    const QString opens = tr("%1 打开或隐藏").arg(hotKey);
    historyView->setStatusNote(isRecordingPaused(services.settings)
                                   ? tr("已暂停记录") + QStringLiteral("  ·  ") + opens
                                   : opens);
}

void HistoryWindowController::imageTextRead() {
    if (isVisible())
        viewModel.imageTextRead();
}

bool HistoryWindowController::picksPaste() const {
    return services.pasteKeystroke != nullptr && isPasteAfterPickOn(services.settings);
}

void HistoryWindowController::picked() {
    hide();
    if (picksPaste())
        services.pasteKeystroke->paste(storedPasteKey(services.settings));
}

// Read before the window takes the keyboard. A window shown again keeps the one it has; one
// shown while another window of the program has the keyboard (the preferences) pastes nowhere,
// rather than into that window.
void HistoryWindowController::rememberPasteTarget() {
    PasteKeystroke* keystroke = services.pasteKeystroke;
    if (keystroke == nullptr || isVisible())
        return;
    const QWindow* focus = QGuiApplication::focusWindow();
    const bool ownWindowFocused =
        focus != nullptr && focus->isVisible() && (!window || focus != window->windowHandle());
    if (ownWindowFocused || !isPasteAfterPickOn(services.settings) ||
        keystroke->support() != PasteSupport::Available) {
        keystroke->forgetWindow();
        return;
    }
    keystroke->rememberActiveWindow();
}

bool HistoryWindowController::isVisible() const {
    return window && window->isVisible();
}

bool HistoryWindowController::isActive() const {
    return isVisible() && QGuiApplication::focusWindow() == window->windowHandle();
}

void HistoryWindowController::toggle() {
    // A strip behind another window of the program (the preferences, an alert) comes forward.
    // One that is still waiting for the window manager to hand it the keyboard counts as in
    // front: a toggle right after a showing hides it.
    const QWindow* focus = QGuiApplication::focusWindow();
    const bool behindOwnWindow = focus != nullptr && focus != window->windowHandle();
    // One that had the keyboard and lost it to another application is not in front either.
    const bool leftBehind = focus == nullptr && hasHadFocus;
    if (isVisible() && !behindOwnWindow && !leftBehind) {
        hide();
        return;
    }
    show();
}

void HistoryWindowController::trackWindowOpen() {
    const std::int64_t count = services.settings.integer(openCountKey) + 1;
    services.settings.setInteger(openCountKey, count);
    if (count % openingsPerUpdateCheck != 0)
        return;
    const double lastCheck = services.settings.doubleValue(Preferences::lastUpdateCheckAt);
    if (services.clock.now() - lastCheck < updateCheckInterval)
        return;
    // Started after show() returns; show() does not wait for the check.
    QTimer::singleShot(0, this, [this] {
        if (services.updateChecker != nullptr)
            services.updateChecker->checkForUpdates(false);
    });
}

bool HistoryWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide)
        ownWindowHidden(watched);
    // Key presses reach the window first and then travel from its focus widget up to the
    // window; watching the window sees each press once, whatever has the focus.
    if (event->type() != QEvent::KeyPress || !window || watched != window->windowHandle())
        return false;
    // The key window: the one the window system gives the keyboard to.
    if (QGuiApplication::focusWindow() != window->windowHandle())
        return false;
    return handleKey(static_cast<const QKeyEvent&>(*event));
}

bool HistoryWindowController::handleKey(const QKeyEvent& event) {
    // The menu keys open the selected card's menu, also from the search field, whose own menu
    // stays a right click away.
    if (event.key() == Qt::Key_Menu ||
        (event.key() == Qt::Key_F10 && event.modifiers() == Qt::ShiftModifier)) {
        historyView->showSelectedCardMenu();
        return true;
    }
    const auto keyCode = virtualKeyCode(event);
    if (!keyCode)
        return false;
    const bool command = isCommandHeld(event.modifiers());
    if (command) {
        if (const auto position = digitPosition(*keyCode)) {
            viewModel.copyItem(*position);
            return true;
        }
    }
    auto* field = qobject_cast<QLineEdit*>(window->focusWidget());
    switch (*keyCode) {
    case VirtualKey::C:
        if (!command)
            return false;
        // The field's own shortcut knows Ctrl+C only; Super+C copies its selection as well.
        if (field != nullptr && field->hasSelectedText())
            field->copy();
        else
            viewModel.selectAndCopy();
        return true;
    case VirtualKey::P:
        if (!command)
            return false;
        viewModel.togglePinnedSelected();
        return true;
    case VirtualKey::Z:
        // While a removal can be undone Ctrl+Z brings it back; else it undoes the typing in
        // the search field.
        if (!command || !viewModel.undoOffer() || (event.modifiers() & Qt::ShiftModifier))
            return false;
        viewModel.undoRemoval();
        return true;
    case VirtualKey::Return:
        if (field != nullptr)
            return false;
        viewModel.selectAndCopy();
        return true;
    case VirtualKey::Escape:
        hide();
        return true;
    case VirtualKey::ForwardDelete:
        // In the search field Delete removes the character after the cursor; where it would
        // remove nothing (at the end, nothing selected) it removes the selected entry.
        if (field != nullptr &&
            (field->hasSelectedText() || field->cursorPosition() < field->text().size()))
            return false;
        viewModel.deleteSelected();
        return true;
    case VirtualKey::LeftArrow:
    case VirtualKey::UpArrow:
        viewModel.moveUp();
        return true;
    case VirtualKey::RightArrow:
    case VirtualKey::DownArrow:
        viewModel.moveDown();
        return true;
    default:
        return false;
    }
}

} // namespace snipwell
