// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preferences/PreferencesView.h"

#include <QWidget>

class QScreen;
class QScrollArea;

namespace snipwell {

class SettingsStore;
class UpdateChecking;

// The preferences window: 680 points wide, as tall as its tallest page (at least 460), fixed,
// titled "Snipwell Preferences"; Escape closes it. On a screen too short for all of it, it is as
// tall as the screen allows and its content scrolls. Created once and reused: closing only hides
// it, and the view inside keeps its state between openings.
class PreferencesWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int designWidth = 680;
    static constexpr int designHeight = 460;

    PreferencesWindow(SettingsStore& settings, UpdateChecking* updates,
                      PreferencesSession session = {});

    PreferencesView* view() const { return content; }
    // Shows the window in front with the keyboard focus, centred on the screen under the pointer.
    void present();
    void centre();
    QScrollArea* scrollArea() const { return scroller; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The height of the screen's usable area left to the window, with room for its title bar.
    void fitTo(const QScreen* screen);
    void refitLater();

    PreferencesView* content;
    QScrollArea* scroller;
    bool refitQueued = false;
};

} // namespace snipwell
