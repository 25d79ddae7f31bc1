// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/TerminationSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace snipwell {

namespace {

// Carries termination signals out of signal context into the Qt event loop. The constructor makes
// the pipe and its notifier before it installs the handlers; each signal then travels as one byte,
// which readSignals passes to the callback. The pipe stands at file scope because a signal handler
// is given no object.
constexpr int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

int signalPipe[2] = {-1, -1};

// Keeps to write(), which is async-signal-safe, and puts errno back for the code it interrupted.
extern "C" void writeSignalToPipe(int signalNumber) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

bool makePipe() {
    // Non-blocking, so that a full pipe cannot stall the handler and readSignals stops once the
    // pipe is empty.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return false;
    }
    return true;
}

void setHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal(std::move(onSignal)) {
    // An open pipe belongs to another instance; this one then installs nothing, and its destructor
    // leaves the pipe alone.
    if (signalPipe[0] != -1 || !makePipe())
        return;
    notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
    for (int signalNumber : handledSignals)
        setHandler(signalNumber, writeSignalToPipe);
    installed = true;
}

TerminationSignals::~TerminationSignals() {
    if (!installed)
        return;
    // The default actions return before the pipe closes, so that no handler writes to a closed
    // descriptor.
    for (int signalNumber : handledSignals)
        setHandler(signalNumber, SIG_DFL);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TerminationSignals::readSignals() {
    unsigned char byte = 0;
    while (::read(signalPipe[0], &byte, 1) == 1) {
        if (onSignal)
            onSignal(byte);
    }
}

} // namespace snipwell
