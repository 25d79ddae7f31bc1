/*
 * Moves clipboard contents through file descriptors: writing runs on a detached thread per
 * transfer, reading on the caller's thread under a deadline. The writer closes its descriptor at
 * the end, while the reader leaves its own open for the caller.
 */
#include "platform/DataControlTransfer.h"

#include <QBuffer>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace snipwell::DataControlTransfer {

namespace {

using Clock = std::chrono::steady_clock;

QByteArray encoded(const OfferedData& data) {
    if (const auto* bytes = std::get_if<QByteArray>(&data))
        return *bytes;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    std::get<QImage>(data).save(&buffer, "PNG");
    return png;
}

} // namespace

void writeDetached(OfferedData data, int fd) {
    std::thread([data = std::move(data), fd] {
        // A reader that closes its end early must not end the program with SIGPIPE.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        // Blocks the signal for this thread only; the write then fails with an error and the loop
        // ends.
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        // Encoding here keeps a large image's PNG compression off the calling thread.
        const QByteArray bytes = encoded(data);
        qsizetype written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            // A pipe may take only part of the bytes; the next round goes on from there.
            written += n;
        }
        ::close(fd);
    }).detach();
}

Received readUntilEnd(int fd, std::chrono::milliseconds deadline) {
    Received received;
    // Fixed once for the whole transfer: with 2000 ms, a chunk arriving after 1500 leaves 500 for
    // the rest, so a trickling owner cannot extend it.
    const auto end = Clock::now() + deadline;
    char chunk[65536];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        pollfd readable{fd, POLLIN, 0};
        // With no time left poll() is skipped, because a negative timeout would wait without end.
        const int ready = left.count() > 0 ? ::poll(&readable, 1, int(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        // A failing poll() counts as a timeout too; the bytes read so far are still returned.
        if (ready <= 0) {
            received.timedOut = true;
            return received;
        }
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means that the writing side has closed and the contents are complete; a read error
        // also ends the loop here.
        if (n <= 0)
            return received;
        received.bytes.append(chunk, n);
    }
}

} // namespace snipwell::DataControlTransfer
