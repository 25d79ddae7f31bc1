// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/wayland/WaylandDataControlSource.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace snipwell {

// Writes the types of our offer to the readers that ask for them, on one thread of its own that
// it starts with the first reader and joins when stopped. Each reader's pipe is written as fast as
// that reader takes it, so a reader that is slow or never reads holds up neither the others nor
// the caller; images are encoded as PNG there too. Not a reader of other programs' offers.
class OfferWriter final {
public:
    struct Limits {
        // How long a reader may take nothing before its pipe is closed.
        std::chrono::milliseconds deadline{5000};
        // How many readers may be written to at once; one more is refused.
        std::size_t mostPending = 16;
    };

    OfferWriter() : OfferWriter(Limits{}) {}
    explicit OfferWriter(Limits limits);
    // Stops.
    ~OfferWriter();
    OfferWriter(const OfferWriter&) = delete;
    OfferWriter& operator=(const OfferWriter&) = delete;

    // From any thread: writes `data` (offered as `mimeType`) to the pipe `fd` and closes it, which
    // is this writer's from now on. Past the bound, or once stopped, `fd` is closed at once.
    void write(std::string mimeType, OfferedData data, int fd);
    // Closes the pipe of every reader not yet served and joins the thread; later writes are
    // refused.
    void stop();

private:
    struct Request {
        std::string mimeType;
        OfferedData data;
        int fd = -1;
    };
    class Writes;

    void run();
    // Takes the requests handed over since the last look; empty and false once stopped.
    bool takeRequests(std::vector<Request>& taken);
    void ended(int fd);
    void wake();

    const Limits limits;
    int wakeFd = -1;
    std::mutex mutex;
    std::vector<Request> handedOver;
    // Handed over or being written.
    std::size_t pending = 0;
    bool stopped = false;
    std::thread thread;
};

} // namespace snipwell
