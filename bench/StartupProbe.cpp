// SPDX-License-Identifier: GPL-3.0-or-later
// Times whole-process starts of the program: from just before the process is started to the
// moment the history window (a window of that process as wide as the screen) is mapped on
// screen. `snipwell_startup_probe PROGRAM RUNS` prints each run in milliseconds, then the
// minimum and the median; the X server is the one in $DISPLAY. With `--painted`, the window's
// pixels are read for two seconds after it is mapped, and each run also says when it was first
// painted (not all one colour) and when its entries were shown (its pixels as they stay, but
// for the text cursor's blinking).

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// XCB hands out replies and events as malloc'd blocks that the caller must release with free(),
// not delete.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Blocks for one round trip. The 0 lets the server create a name it doesn't know yet, so the probe
// can run before any client has used it.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    const xcb_atom_t none = XCB_ATOM_NONE;
    return reply ? reply->atom : none;
}

// Asks for a single 32-bit unit. A window without the property still gets a reply, but with an
// empty value, so the length check catches both that and a failed request.
std::optional<std::uint32_t> windowPid(xcb_connection_t* connection, xcb_window_t window,
                                       xcb_atom_t pidAtom) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<std::uint32_t*>(xcb_get_property_value(reply.get()));
}

struct Shown {
    xcb_window_t window;
    std::uint16_t width;
    std::uint16_t height;
};

// The mapped window, or one of its children (a window manager's frame holds the client), when
// it belongs to pid and is as wide as the screen.
std::optional<Shown> historyWindow(xcb_connection_t* connection, xcb_window_t window, pid_t pid,
                                   xcb_atom_t pidAtom, std::uint16_t screenWidth) {
    std::vector<xcb_window_t> candidates{window};
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (tree) {
        const auto* children = xcb_query_tree_children(tree.get());
        candidates.insert(candidates.end(), children,
                          children + xcb_query_tree_children_length(tree.get()));
    }
    for (const xcb_window_t candidate : candidates) {
        if (windowPid(connection, candidate, pidAtom) != static_cast<std::uint32_t>(pid))
            continue;
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, candidate), nullptr));
        if (geometry && geometry->width == screenWidth)
            return Shown{candidate, geometry->width, geometry->height};
    }
    return std::nullopt;
}

double since(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
        .count();
}

struct Frame {
    double at;
    std::vector<std::uint8_t> pixels;
};

// The window's pixels, each time they change, for two seconds.
std::vector<Frame> watchPixels(xcb_connection_t* connection, const Shown& shown,
                               std::chrono::steady_clock::time_point started) {
    std::vector<Frame> frames;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
        Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, shown.window, 0, 0, shown.width,
                          shown.height, ~0u),
            nullptr));
        if (!image)
            continue;
        const std::uint8_t* data = xcb_get_image_data(image.get());
        std::vector<std::uint8_t> pixels(data, data + xcb_get_image_data_length(image.get()));
        if (frames.empty() || frames.back().pixels != pixels)
            frames.push_back({since(started), std::move(pixels)});
    }
    return frames;
}

// How many of the 4-byte pixels differ.
std::size_t differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 4 <= std::min(a.size(), b.size()); i += 4)
        count += std::memcmp(&a[i], &b[i], 4) != 0;
    return count;
}

bool isOneColour(const std::vector<std::uint8_t>& pixels) {
    for (std::size_t i = 4; i + 4 <= pixels.size(); i += 4) {
        if (std::memcmp(&pixels[i], pixels.data(), 4) != 0)
            return false;
    }
    return true;
}

struct Painting {
    std::optional<double> painted;
    std::optional<double> shown;
};

// A blinking text cursor changes fewer pixels than this.
constexpr std::size_t cursorPixels = 400;

Painting paintingOf(const std::vector<Frame>& frames) {
    Painting painting;
    for (const Frame& frame : frames) {
        if (!isOneColour(frame.pixels)) {
            painting.painted = frame.at;
            break;
        }
    }
    if (frames.empty())
        return painting;
    // The first frame from which every later one is the last but for the cursor.
    std::size_t first = frames.size() - 1;
    while (first > 0 && differing(frames[first - 1].pixels, frames.back().pixels) <= cursorPixels)
        --first;
    painting.shown = frames[first].at;
    return painting;
}

struct Timing {
    double mapped = 0;
    Painting painting;
};

std::optional<Timing> timeOneStart(xcb_connection_t* connection, const xcb_screen_t& screen,
                                   xcb_atom_t pidAtom, const char* program, bool painted) {
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    std::optional<Timing> timing;
    std::optional<Shown> shown;
    while (!shown) {
        Reply<xcb_generic_event_t> event(xcb_wait_for_event(connection));
        if (!event)
            break;
        if ((event->response_type & ~0x80) != XCB_MAP_NOTIFY)
            continue;
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
        shown = historyWindow(connection, map->window, pid, pidAtom, screen.width_in_pixels);
        if (shown)
            timing = Timing{since(started), {}};
    }
    if (timing && painted)
        timing->painting = paintingOf(watchPixels(connection, *shown, started));
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return timing;
}

void printSummary(const char* what, std::vector<double> times) {
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    std::printf("%smin %.1f ms, median %.1f ms over %zu runs\n", what, times.front(),
                times[times.size() / 2], times.size());
}

} // namespace

int main(int argc, char** argv) {
    const bool painted = argc == 4 && std::strcmp(argv[3], "--painted") == 0;
    if (argc != 3 && !painted) {
        std::fprintf(stderr, "usage: %s PROGRAM RUNS [--painted]\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[2]));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen.root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    xcb_flush(connection);

    std::vector<double> mapped;
    std::vector<double> paintedAt;
    std::vector<double> shownAt;
    for (int run = 0; run < runs; ++run) {
        const auto timing = timeOneStart(connection, screen, pidAtom, argv[1], painted);
        if (!timing) {
            std::fprintf(stderr, "run %d: the history window never appeared\n", run + 1);
            return 1;
        }
        mapped.push_back(timing->mapped);
        if (!painted) {
            std::printf("run %d: %.1f ms\n", run + 1, timing->mapped);
            continue;
        }
        const Painting& painting = timing->painting;
        std::printf("run %d: %.1f ms, painted %.1f ms, entries shown %.1f ms\n", run + 1,
                    timing->mapped, painting.painted.value_or(-1), painting.shown.value_or(-1));
        if (painting.painted)
            paintedAt.push_back(*painting.painted);
        if (painting.shown)
            shownAt.push_back(*painting.shown);
    }
    printSummary("", mapped);
    printSummary("painted: ", paintedAt);
    printSummary("entries shown: ", shownAt);
    xcb_disconnect(connection);
    return 0;
}
