// SPDX-License-Identifier: GPL-3.0-or-later
// Times whole-process starts of the program: from just before the process is started to the
// moment the history window (a window of that process as wide as the screen) is mapped on
// screen. `snipwell_startup_probe PROGRAM RUNS` prints each run in milliseconds, then the
// minimum and the median; the X server is the one in $DISPLAY.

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

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    const xcb_atom_t none = XCB_ATOM_NONE;
    return reply ? reply->atom : none;
}

std::optional<std::uint32_t> windowPid(xcb_connection_t* connection, xcb_window_t window,
                                       xcb_atom_t pidAtom) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<std::uint32_t*>(xcb_get_property_value(reply.get()));
}

// The mapped window, or one of its children (a window manager's frame holds the client), belongs
// to pid and is as wide as the screen.
bool isHistoryWindow(xcb_connection_t* connection, xcb_window_t window, pid_t pid,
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
            return true;
    }
    return false;
}

std::optional<double> timeOneStart(xcb_connection_t* connection, const xcb_screen_t& screen,
                                   xcb_atom_t pidAtom, const char* program) {
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    std::optional<double> elapsed;
    while (!elapsed) {
        Reply<xcb_generic_event_t> event(xcb_wait_for_event(connection));
        if (!event)
            break;
        if ((event->response_type & ~0x80) != XCB_MAP_NOTIFY)
            continue;
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
        if (isHistoryWindow(connection, map->window, pid, pidAtom, screen.width_in_pixels))
            elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                started)
                          .count();
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return elapsed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM RUNS\n", argv[0]);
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

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto elapsed = timeOneStart(connection, screen, pidAtom, argv[1]);
        if (!elapsed) {
            std::fprintf(stderr, "run %d: the history window never appeared\n", run + 1);
            return 1;
        }
        std::printf("run %d: %.1f ms\n", run + 1, *elapsed);
        times.push_back(*elapsed);
    }
    std::sort(times.begin(), times.end());
    std::printf("min %.1f ms, median %.1f ms over %d runs\n", times.front(),
                times[times.size() / 2], runs);
    xcb_disconnect(connection);
    return 0;
}
