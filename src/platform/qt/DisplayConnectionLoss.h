// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>

namespace snipwell {

// Gives the program a last word when the display server goes away. Qt's X11 backend (and its
// Wayland one) then ends the process with exit() from inside the event loop: the loop never
// returns, aboutToQuit is not emitted and no object of main() is destroyed. Its warning that
// the connection broke comes just before, through Qt's message handler; this handler passes
// every message on to the one it replaced and, at that warning, makes the call first, while
// every object of the program still lives. One instance per process, made on the main thread.
class DisplayConnectionLoss final {
public:
    // `onLoss` runs once, on the thread that lost the connection (the main thread).
    explicit DisplayConnectionLoss(std::function<void()> onLoss);
    ~DisplayConnectionLoss();
    DisplayConnectionLoss(const DisplayConnectionLoss&) = delete;
    DisplayConnectionLoss& operator=(const DisplayConnectionLoss&) = delete;

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext& context,
                              const QString& message);

    std::function<void()> onLoss;
    QtMessageHandler previousHandler = nullptr;
    bool lossSeen = false;
};

} // namespace snipwell
