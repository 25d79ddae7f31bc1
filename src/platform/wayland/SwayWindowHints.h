// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowHints.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace snipwell {

// sway floats an XWayland panel in the middle of the output and ignores the position the
// program asks for; its IPC (the socket named by $SWAYSOCK) places the window exactly and
// gives it the keyboard. Wraps the X11 hints, which still apply to the X11 side.
class SwayWindowHints final : public QObject, public WindowHints {
    Q_OBJECT

public:
    SwayWindowHints(WindowHints& x11, QString socketPath, QObject* parent = nullptr);

    // The sway socket of this session, or the empty text outside sway.
    static QString sessionSocket();
    // The IPC command that floats the X11 window at that geometry and focuses it.
    static QByteArray placementCommand(unsigned long windowId, int x, int y, int width, int height);
    // An i3/sway IPC message of type RUN_COMMAND.
    static QByteArray runCommandMessage(const QByteArray& command);

    void placeOnAllDesktops(QWindow& window) override;

private:
    void send(const QByteArray& command, int attemptsLeft);

    WindowHints& x11;
    QString socketPath;
};

} // namespace snipwell
