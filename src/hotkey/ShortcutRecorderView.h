// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "hotkey/ShortcutRecording.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace snipwell {

// A small clickable control that shows a hotkey (Super+Shift+V) and records a new one: a click
// or Tab starts recording ("Recording..."), the next non-modifier key with the modifiers then
// held becomes the combination; one without Ctrl, Alt or Super is refused, and the control says
// so. A second click, Escape, losing focus or five idle seconds cancel; the second click of a
// double click does not, so that a double click starts recording too.
class ShortcutRecorderView final : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutRecorderView(QWidget* parent = nullptr);
    ~ShortcutRecorderView() override;

    std::int64_t keyCode() const { return recording.keyCode; }
    std::int64_t modifiers() const { return recording.modifiers; }
    void setShortcut(std::int64_t keyCode, std::int64_t modifiers);
    bool isRecording() const { return recording.isRecording(); }

    // Called after each completed recording with the key code and the Carbon modifiers.
    std::function<void(std::int64_t keyCode, std::int64_t modifiers)> onShortcutChanged;

    // At least 140 wide, wider when the shown combination needs it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    QString displayedText() const;
    // The font of the shown combination: the widget's own, never bold.
    QFont textFont() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class CancelTimer final : public RecordingTimer {
    public:
        explicit CancelTimer(QObject* owner);
        void start(std::chrono::milliseconds interval, std::function<void()> onFire) override;
        void stop() override;

    private:
        QTimer timer;
        std::function<void()> action;
    };

    bool recordKey(QKeyEvent* event);
    void redraw();

    CancelTimer cancelTimer;
    ShortcutRecording recording;
};

} // namespace snipwell
