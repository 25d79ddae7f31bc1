// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/OfferWriter.h"

#include "Utils/Log.h"

#include <QBuffer>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace snipwell {

namespace {

constexpr Log log("WaylandDataControlSource");

using Clock = std::chrono::steady_clock;

} // namespace

// The writes under way on the writer's thread: each reader's bytes, how far it has taken them
// and when it last took any. Images are encoded here, the last one kept for its next reader.
class OfferWriter::Writes final {
public:
    explicit Writes(OfferWriter& writer) : writer(writer) {}
    // Closes every pipe not yet written whole.
    ~Writes() {
        for (const Write& write : writes)
            ::close(write.fd);
    }
    Writes(const Writes&) = delete;
    Writes& operator=(const Writes&) = delete;

    void start(Request request) {
        // Written as the reader takes it: a full pipe must not block the others.
        const int flags = ::fcntl(request.fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(request.fd, F_SETFL, flags | O_NONBLOCK);
        writes.push_back(
            {std::move(request.mimeType), encoded(request.data), 0, request.fd, Clock::now()});
    }

    // Waits until a reader can take more, a deadline passes or `wake` is woken; writes what
    // the readers take and ends the writes that are done, failed or past their deadline.
    void writeWhatReadersTake(int wake) {
        std::vector<pollfd> fds{{wake, POLLIN, 0}};
        for (const Write& write : writes)
            fds.push_back({write.fd, POLLOUT, 0});
        // A failed wait reports nothing ready: the deadlines still end the writes.
        ::poll(fds.data(), fds.size(), pollTimeout());
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(wake, &count, sizeof count);
        }
        const auto now = Clock::now();
        std::vector<Write> going;
        for (std::size_t index = 0; index < writes.size(); ++index) {
            if (goesOn(writes[index], fds[index + 1].revents != 0, now))
                going.push_back(std::move(writes[index]));
            else
                writer.ended(writes[index].fd);
        }
        writes = std::move(going);
    }

private:
    struct Write {
        std::string mimeType;
        QByteArray bytes;
        qsizetype written = 0;
        int fd = -1;
        Clock::time_point lastTaken;
    };

    QByteArray encoded(const OfferedData& data) {
        if (const auto* bytes = std::get_if<QByteArray>(&data))
            return *bytes;
        const QImage& image = std::get<QImage>(data);
        if (lastImage && lastImage->first == image.cacheKey())
            return lastImage->second;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        lastImage.emplace(image.cacheKey(), png);
        return png;
    }

    // Writes as much as the reader takes now; false once the write has ended.
    static bool advance(Write& write, Clock::time_point now) {
        while (write.written < write.bytes.size()) {
            const ssize_t n = ::write(write.fd, write.bytes.constData() + write.written,
                                      size_t(write.bytes.size() - write.written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            write.written += n;
            write.lastTaken = now;
        }
        return false;
    }

    bool goesOn(Write& write, bool isReady, Clock::time_point now) const {
        if (isReady && !advance(write, now))
            return false;
        if (now - write.lastTaken < writer.limits.deadline)
            return true;
        log.error("A reader of the clipboard took nothing of " + write.mimeType + " within " +
                  std::to_string(writer.limits.deadline.count()) +
                  " ms; it is no longer written to.");
        return false;
    }

    int pollTimeout() const {
        if (writes.empty())
            return -1;
        const auto first =
            std::min_element(writes.cbegin(), writes.cend(), [](const Write& a, const Write& b) {
                return a.lastTaken < b.lastTaken;
            });
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            first->lastTaken + writer.limits.deadline - Clock::now());
        return int(std::max<std::int64_t>(0, left.count()));
    }

    OfferWriter& writer;
    std::vector<Write> writes;
    std::optional<std::pair<qint64, QByteArray>> lastImage;
};

OfferWriter::OfferWriter(Limits limits) : limits(limits) {
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        log.error(std::string("Cannot make an event for the clipboard's readers: ") +
                  std::strerror(errno));
        stopped = true;
    }
}

OfferWriter::~OfferWriter() {
    stop();
    if (wakeFd >= 0)
        ::close(wakeFd);
}

void OfferWriter::write(std::string mimeType, OfferedData data, int fd) {
    std::unique_lock lock(mutex);
    if (stopped) {
        lock.unlock();
        ::close(fd);
        return;
    }
    if (pending >= limits.mostPending) {
        lock.unlock();
        ::close(fd);
        log.error(std::to_string(limits.mostPending) +
                  " readers of the clipboard are still being written to; one more asking for " +
                  mimeType + " is refused.");
        return;
    }
    ++pending;
    handedOver.push_back({std::move(mimeType), std::move(data), fd});
    if (!thread.joinable())
        thread = std::thread(&OfferWriter::run, this);
    lock.unlock();
    wake();
}

void OfferWriter::stop() {
    {
        const std::lock_guard lock(mutex);
        stopped = true;
    }
    wake();
    if (thread.joinable())
        thread.join();
    const std::lock_guard lock(mutex);
    for (const Request& request : std::exchange(handedOver, {}))
        ::close(request.fd);
    pending = 0;
}

void OfferWriter::run() {
    // A reader that closes its end early must not end the program with SIGPIPE.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    Writes writes(*this);
    std::vector<Request> taken;
    while (takeRequests(taken)) {
        for (Request& request : taken)
            writes.start(std::move(request));
        writes.writeWhatReadersTake(wakeFd);
    }
}

bool OfferWriter::takeRequests(std::vector<Request>& taken) {
    taken.clear();
    const std::lock_guard lock(mutex);
    if (stopped)
        return false;
    std::swap(taken, handedOver);
    return true;
}

void OfferWriter::ended(int fd) {
    {
        // Counted out before the reader can see the end, so that room is there when it does.
        const std::lock_guard lock(mutex);
        --pending;
    }
    ::close(fd);
}

void OfferWriter::wake() {
    if (wakeFd < 0)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
}

} // namespace snipwell
