// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/DataControlTransfer.h"

#include "platform/CopySizeLimit.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace snipwell::DataControlTransfer {

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

// Drains a pipe that another program writes, under one deadline for the whole transfer and a byte
// limit, and words the log line for a read cut short. The end time is fixed once, so a writer that
// trickles bytes gains no extra time. The outcome starts as Whole and changes only on the two
// early exits, after which the caller can pass it to failureLine().
Received readUntilEnd(int fd, std::chrono::milliseconds deadline, std::size_t maxBytes) {
    Received received;
    const auto end = Clock::now() + deadline;
    char chunk[65536];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        pollfd readable{fd, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&readable, 1, int(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            received.outcome = Received::Outcome::TimedOut;
            return received;
        }
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return received;
        // Checked before appending: with a limit of 100 and 60 bytes held, 50 more make 110, so
        // everything is dropped; exactly 100 still passes.
        if (static_cast<std::size_t>(received.bytes.size() + n) > maxBytes) {
            received.outcome = Received::Outcome::Larger;
            received.bytes.clear();
            return received;
        }
        received.bytes.append(chunk, n);
    }
}

std::string failureLine(Received::Outcome outcome, const std::string& target, Selection selection,
                        std::chrono::milliseconds deadline, std::size_t maxBytes) {
    const ReadSelection read =
        selection == Selection::Primary ? ReadSelection::Primary : ReadSelection::Clipboard;
    if (outcome == Received::Outcome::Larger)
        return tooLargeReadLine(read, target, maxBytes);
    return unansweredReadLine(read, target, deadline);
}

} // namespace snipwell::DataControlTransfer
