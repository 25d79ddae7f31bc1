// SPDX-License-Identifier: GPL-3.0-or-later
// A native Wayland clipboard client of the tests, through data control:
//   offer SECONDS TYPE TEXT [TYPE TEXT ...]  puts one offer of several types on the clipboard
//                                            and serves it for SECONDS (wl-copy offers one type)
//   watch COUNT                              prints the targets and the text of the next COUNT
//                                            changes, one line each, then ends
#include "platform/wayland/WaylandDataControlSource.h"

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

using namespace snipwell;

namespace {

int offer(int argc, char** argv) {
    if (argc < 5 || (argc - 3) % 2 != 0)
        return 2;
    WaylandDataControlSource source;
    if (!source.isAvailable())
        return 1;
    OfferedTypes types;
    for (int i = 3; i + 1 < argc; i += 2)
        types.emplace_back(argv[i], QByteArray(argv[i + 1]));
    source.start([](const ClipboardChange&, ClipboardReader&) {});
    source.offer(std::move(types));
    std::this_thread::sleep_for(std::chrono::seconds(std::atoi(argv[2])));
    source.stop();
    return 0;
}

int watch(int argc, char** argv) {
    if (argc != 3)
        return 2;
    WaylandDataControlSource source;
    if (!source.isAvailable())
        return 1;
    std::mutex mutex;
    std::condition_variable seen;
    int left = std::atoi(argv[2]);
    source.start([&](const ClipboardChange& change, ClipboardReader& reader) {
        std::string line;
        for (const std::string& target : change.targets)
            line += target + " ";
        const auto text = reader.read("text/plain;charset=utf-8");
        line += "| " + (text ? text->toStdString() : std::string("-"));
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        const std::lock_guard lock(mutex);
        --left;
        seen.notify_all();
    });
    std::unique_lock lock(mutex);
    seen.wait(lock, [&] { return left <= 0; });
    lock.unlock();
    source.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "offer")
        return offer(argc, argv);
    if (mode == "watch")
        return watch(argc, argv);
    std::fprintf(stderr, "usage: %s offer SECONDS TYPE TEXT [TYPE TEXT ...] | watch COUNT\n",
                 argv[0]);
    return 2;
}
