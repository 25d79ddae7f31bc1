// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace snipwell {

// Turns SIGTERM, SIGINT and SIGHUP (the terminal or the session going away) into a call on the
// main thread, so that an ending by signal runs the same termination sequence as a quit from
// the menu. The handler only writes a byte to a pipe;
// a socket notifier reads it in the event loop. One instance per process.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    // `onSignal` runs on the main thread for each signal received.
    explicit TerminationSignals(std::function<void(int signalNumber)> onSignal,
                                QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void readSignals();

    std::function<void(int)> onSignal;
    QSocketNotifier* notifier = nullptr;
    // False when the pipe or the handlers could not be installed (the default action stays).
    bool installed = false;
};

} // namespace snipwell
