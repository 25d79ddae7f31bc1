// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkey/ShortcutRecorderView.h"

#include "hotkey/KeyCodes.h"
#include "hotkey/ShortcutText.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace snipwell {

namespace {

const QColor systemRed(255, 59, 48);

std::uint32_t modifierFlags(Qt::KeyboardModifiers modifiers) {
    std::uint32_t flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= ModifierFlag::Shift;
    if (modifiers & Qt::ControlModifier)
        flags |= ModifierFlag::Control;
    if (modifiers & Qt::AltModifier)
        flags |= ModifierFlag::Option;
    if (modifiers & Qt::MetaModifier)
        flags |= ModifierFlag::Command;
    if (modifiers & Qt::KeypadModifier)
        flags |= ModifierFlag::NumericPad;
    return flags;
}

bool movesFocus(const QKeyEvent& event) {
    const auto others = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) && others == 0;
}

} // namespace

// The timer has no parent: as a child it would send the view a ChildAdded event from inside
// the view's constructor, before `recording` exists, and event() reads `recording`.
ShortcutRecorderView::CancelTimer::CancelTimer(QObject* owner) {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, owner, [this] {
        if (auto fire = action)
            fire();
    });
}

void ShortcutRecorderView::CancelTimer::start(std::chrono::milliseconds interval,
                                              std::function<void()> onFire) {
    action = std::move(onFire);
    timer.start(interval);
}

void ShortcutRecorderView::CancelTimer::stop() {
    timer.stop();
    action = nullptr;
}

ShortcutRecorderView::ShortcutRecorderView(QWidget* parent)
    : QWidget(parent), cancelTimer(this),
      recording(cancelTimer, {
                                 [this] {
                                     updateGeometry();
                                     redraw();
                                 },
                                 [this] { setFocus(Qt::MouseFocusReason); },
                                 [this] {
                                     if (hasFocus())
                                         clearFocus();
                                 },
                             }) {
    // Focus comes from a click only through startRecording(), never on its own, so that the
    // click that starts a recording is not also seen as focus gained.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    recording.onShortcutChanged = [this](std::int64_t newKeyCode, std::int64_t newModifiers) {
        if (onShortcutChanged)
            onShortcutChanged(newKeyCode, newModifiers);
    };
}

ShortcutRecorderView::~ShortcutRecorderView() {
    cancelTimer.stop();
}

void ShortcutRecorderView::setShortcut(std::int64_t newKeyCode, std::int64_t newModifiers) {
    recording.keyCode = newKeyCode;
    recording.modifiers = newModifiers;
    updateGeometry();
    update();
}

QFont ShortcutRecorderView::textFont() const {
    QFont font = this->font();
    font.setWeight(QFont::Normal);
    return font;
}

QSize ShortcutRecorderView::sizeHint() const {
    constexpr int minimumWidth = 140;
    constexpr int padding = 24;
    const int textWidth = QFontMetrics(textFont()).horizontalAdvance(displayedText());
    return {std::max(minimumWidth, textWidth + padding), 22};
}

QString ShortcutRecorderView::displayedText() const {
    if (recording.isRefused())
        return tr("请加 Ctrl/Alt/Super");
    if (recording.isRecording())
        return tr("正在录制...");
    return QString::fromStdString(
        shortcutString(static_cast<std::int32_t>(recording.keyCode), recording.modifiers));
}

bool ShortcutRecorderView::event(QEvent* event) {
    // While recording every key is recorded: none is taken as a shortcut first, and Tab does
    // not move the focus on.
    if (recording.isRecording()) {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Tabbing through the window passes the control by instead of making Tab the
            // hotkey; leaving it cancels the recording. After a click Tab is recorded.
            if (recording.isStartedByFocus() && movesFocus(*key))
                return QWidget::event(event);
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void ShortcutRecorderView::redraw() {
    // The short text in the control, the whole reason on hovering it.
    setToolTip(
        recording.isRefused()
            ? tr("全局快捷键需要 Ctrl、Alt 或 Super，否则会占用其他程序的按键。按 Esc 取消。")
            : QString());
    update();
}

void ShortcutRecorderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool isRecording = recording.isRecording();
    QColor fill = systemRed;
    fill.setAlphaF(0.08);
    painter.fillRect(rect(), isRecording ? fill : palette().color(QPalette::Base));

    QColor idleBorder = palette().color(QPalette::WindowText);
    idleBorder.setAlphaF(0.26);
    painter.setPen(QPen(isRecording ? systemRed : idleBorder, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

    painter.setFont(textFont());
    painter.setPen(isRecording ? systemRed : palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, displayedText());
}

void ShortcutRecorderView::mousePressEvent(QMouseEvent* event) {
    recording.mouseDown();
    event->accept();
}

void ShortcutRecorderView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The help text beside the control asks for a double click: its first click has started
    // the recording, which its second must not cancel again.
    event->accept();
}

void ShortcutRecorderView::keyPressEvent(QKeyEvent* event) {
    if (!recordKey(event))
        QWidget::keyPressEvent(event);
}

bool ShortcutRecorderView::recordKey(QKeyEvent* event) {
    if (!recording.isRecording())
        return false;
    const auto virtualKey = virtualKeyCode(*event);
    if (!virtualKey) {
        // A key outside the table (or a modifier without a place in it) only redraws.
        recording.modifiersChanged();
        return false;
    }
    return recording.keyPressed(*virtualKey, carbonModifiers(modifierFlags(event->modifiers())));
}

void ShortcutRecorderView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Focus moved here by Tab starts a recording; the first focus of a newly activated window
    // (or focus returning with the window) does not.
    const auto reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::MouseFocusReason)
        recording.focusGained();
}

void ShortcutRecorderView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    recording.focusLost();
}

} // namespace snipwell
