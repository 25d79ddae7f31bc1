// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/Placement.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QKeyEvent;
class QWindow;

namespace snipwell {

class Clock;
class FloatingPanel;
class GrabbedFocus;
class PasteKeystroke;
class HistoryView;
class HistoryViewModel;
class ScreenProvider;
class SettingsStore;
class UpdateChecking;
class WindowHints;

// Owns the floating history window: places it along the bottom of the screen under the
// pointer on every showing, routes the window's keyboard shortcuts to the view model, and
// counts the openings, starting an automatic update check on every hundredth when the last
// check is a day old. The window is created on the first showing and then only hidden; like a
// popup it hides when the program loses the keyboard focus to another application, not when a
// key grab (the hotkey's, held down) holds it for a moment. A pick hides
// it too and, while "pasteAfterPick" is on, is pasted into the window that was active before it
// showed.
class HistoryWindowController final : public QObject {
    Q_OBJECT

public:
    struct Services {
        SettingsStore& settings;
        const Clock& clock;
        ScreenProvider& screens;
        WindowHints* windowHints = nullptr;
        UpdateChecking* updateChecker = nullptr;
        // Sends the paste key after a pick while "pasteAfterPick" is on; null: never.
        PasteKeystroke* pasteKeystroke = nullptr;
        // Tells a keyboard held for a moment by a key grab from one lost to another window;
        // null: every loss is to another window.
        GrabbedFocus* grabbedFocus = nullptr;
    };

    static constexpr int openingsPerUpdateCheck = 100;

    // Sets the view model's onDismiss, which follows a pick, to picked() on this controller.
    HistoryWindowController(HistoryViewModel& viewModel, Services services,
                            QObject* parent = nullptr);
    ~HistoryWindowController() override;

    void show();
    void hide();
    bool isVisible() const;
    // Visible and holding the keyboard focus.
    bool isActive() const;
    // Hides the visible window, unless another window of the program has the keyboard: then,
    // as when it is hidden, shows it and brings it forward.
    void toggle();
    // After an entry went back to the clipboard: hides the window and, while the setting is on,
    // pastes into the window that was active before it showed.
    void picked();
    // Says in the strip's status row how to open it and whether recording is paused; does
    // nothing before the strip is made.
    void showStatusNote();
    // How the status row names the hotkey ("Meta+C", the key the desktop binds); the stored
    // combination while unset or empty.
    std::function<std::string()> hotKeyText;
    // The text of an image was read: a strip on show reads its list again to show it; a hidden
    // one reads the list at its next showing anyway.
    void imageTextRead();

    // The window and its content, once created; for the program's wiring and for tests.
    FloatingPanel* panel() const { return window.get(); }
    HistoryView* view() const { return historyView; }
    // The frame the window gets on the next showing.
    ScreenRect placement() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether a pick pastes into the window that was active: the setting, where it can be done.
    bool picksPaste() const;
    void createWindow();
    void ownWindowHidden(QObject* watched);
    void placeWindow();
    void trackWindowOpen();
    void rememberPasteTarget();
    void focusWindowChanged(const QWindow* focus);
    void grabbedFocusMovedOn();
    bool handleKey(const QKeyEvent& event);

    HistoryViewModel& viewModel;
    Services services;
    std::unique_ptr<FloatingPanel> window;
    HistoryView* historyView = nullptr;
    bool localEventMonitor = false;
    // Whether the window has held the keyboard since it was last shown.
    bool hasHadFocus = false;
    // A loss of the keyboard was let pass while a key grab held it.
    bool lossKeptForGrab = false;
    const std::string openCountKey;
};

} // namespace snipwell
