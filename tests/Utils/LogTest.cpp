// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utils/Log.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using snipwell::Log;
using snipwell::testing::LogCapture;

// Checks the form of log lines and that logging holds up when many threads write at once. The
// first tests compare exact lines, in a capture and on standard output. The threaded ones push
// lines through a pipe, through a sink that is swapped again and again, and through a capture read
// during logging. They rely on two scoped helpers, one that redirects file descriptor 1 and one
// that runs logging threads, so the order in which locals are declared decides what is torn down
// first.
TEST(Log, PrefixesEachLineWithItsComponent) {
    LogCapture capture;
    const Log log("ClipboardStore");
    log.error("Insert failed: disk I/O error");
    log.info("Migration add source_app: duplicate column name: source_app");
    log.continuation("  path: /tmp/x.png");
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                   "[ClipboardStore] ERROR: Insert failed: disk I/O error",
                                   "[ClipboardStore] Migration add source_app: duplicate column "
                                   "name: source_app",
                                   "  path: /tmp/x.png",
                               }));
}

TEST(Log, WritesToStandardOutputWithoutASink) {
    testing::internal::CaptureStdout();
    Log("UpdateChecker").error("(manual=true):");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[UpdateChecker] ERROR: (manual=true):\n");
}

namespace {

// Points standard output (file descriptor 1) at another file while it exists.
class StandardOutputRedirect final {
public:
    // The old descriptor is duplicated before anything is redirected, since dup2 closes what
    // descriptor 1 referred to. The flush sends text already buffered in stdout to the old target,
    // not to the new one.
    explicit StandardOutputRedirect(int target) : saved(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        dup2(target, STDOUT_FILENO);
    }
    // Flushing first lets buffered text reach the redirect's target. The dup2 back also drops
    // descriptor 1's hold on that target, which for a pipe can be its last write end.
    ~StandardOutputRedirect() {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    StandardOutputRedirect(const StandardOutputRedirect&) = delete;
    StandardOutputRedirect& operator=(const StandardOutputRedirect&) = delete;

private:
    // Owned duplicate of the earlier standard output, closed in the destructor. A copy of the
    // object would close it twice, so copying is deleted.
    int saved;
};

// Returns only after each thread has been joined, so the body may capture the caller's locals by
// reference.
void runThreads(int count, const std::function<void(int)>& body) {
    std::vector<std::thread> threads;
    for (int index = 0; index < count; ++index)
        threads.emplace_back(body, index);
    for (auto& thread : threads)
        thread.join();
}

// Threads that log "[Worker] tick" again and again while it exists.
class TickingWorkers final {
public:
    explicit TickingWorkers(int count) {
        for (int index = 0; index < count; ++index) {
            // The threads hold a pointer to this object, which is one more reason it can't be
            // copied.
            workers.emplace_back([this] {
                const Log log("Worker");
                while (!stop)
                    log.info("tick");
            });
        }
    }
    // The flag must be set before joining, or the loops would never end. Once this returns, no
    // worker logs any more.
    ~TickingWorkers() {
        stop = true;
        for (auto& worker : workers)
            worker.join();
    }
    TickingWorkers(const TickingWorkers&) = delete;
    TickingWorkers& operator=(const TickingWorkers&) = delete;

private:
    std::atomic<bool> stop = false;
    std::vector<std::thread> workers;
};

} // namespace

// Threads log at once into a pipe, as the program does when another program reads its output:
// every line arrives whole, never cut by another thread's line or its own line feed.
TEST(Log, LinesOfManyThreadsReachAPipeWhole) {
    constexpr int threadCount = 4;
    constexpr int linesPerThread = 20000;
    // "[Worker] ERROR: line 3.1234........ end", 80 characters whatever the numbers.
    const std::string prefix = "[Worker] ERROR: ";
    // The space and "end" mark the tail of a line, so one that was cut short fails the check.
    const std::string suffix = " end";
    constexpr std::size_t lineLength = 80;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::size_t whole = 0;
    std::size_t torn = 0;
    std::vector<std::string> tornExamples;
    // The reader must run while the writers do, because a pipe holds a limited amount and writers
    // block once it is full. It takes its own copy of the read end and closes it.
    std::thread reader([&, readEnd = ends[0]] {
        std::string pending;
        char buffer[65536];
        // A read can end in the middle of a line, so the rest waits in pending for the next one.
        // The loop ends when read returns 0, once no write end is open.
        for (ssize_t got; (got = read(readEnd, buffer, sizeof buffer)) > 0;) {
            pending.append(buffer, std::size_t(got));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                // A bracket after the first character means that another line's prefix landed
                // inside this one.
                if (line.size() == lineLength && line.starts_with(prefix + "line ") &&
                    line.ends_with(suffix) && line.find('[', 1) == std::string::npos) {
                    ++whole;
                } else if (++torn <= 3) {
                    // Keeps at most three examples, so that a bad run doesn't flood the failure
                    // message.
                    tornExamples.push_back(line);
                }
            }
        }
        close(readEnd);
    });
    {
        const StandardOutputRedirect redirect(ends[1]);
        // Descriptor 1 is now the only write end. When the redirect puts it back at the end of the
        // block, the reader sees the end of the pipe; with this copy still open, the join below
        // would wait forever.
        close(ends[1]);
        runThreads(threadCount, [&](int thread) {
            const Log log("Worker");
            for (int index = 0; index < linesPerThread; ++index) {
                std::string text = "line " + std::to_string(thread) + "." + std::to_string(index);
                // Pads with dots to 80 - 16 - 4 = 60 characters, so the prefix and suffix bring
                // each line to 80.
                text.resize(lineLength - prefix.size() - suffix.size(), '.');
                log.error(text + suffix);
            }
        });
    }
    reader.join();
    // 4 threads times 20000 lines is 80000. A lost line, or a last one without its line feed,
    // shows up here and not in the torn count.
    EXPECT_EQ(whole, std::size_t(threadCount) * linesPerThread);
    EXPECT_EQ(torn, 0U) << "for example: " << ::testing::PrintToString(tornExamples);
}

// Tests install a sink while workers log: the sink sees one line at a time, and none once it is
// replaced, so that what it captured can be read, and the sink can go, once it is replaced.
TEST(Log, ASinkGetsOneLineAtATimeAndNoneOnceReplaced) {
    const int devNull = open("/dev/null", O_WRONLY);
    ASSERT_GE(devNull, 0);
    const StandardOutputRedirect redirect(devNull);
    close(devNull);
    std::atomic<int> overlaps = 0;
    std::atomic<int> strays = 0;
    bool allWhole = true;
    // Declared after the redirect and so destroyed before it: the workers are joined while
    // standard output still goes to /dev/null.
    const TickingWorkers workers(4);
    for (int round = 0; round < 200 && allWhole; ++round) {
        std::atomic<bool> installed = true;
        std::atomic<int> inside = 0;
        std::atomic<int> calls = 0;
        std::vector<std::string> lines;
        snipwell::setLogSink([&](std::string_view line) {
            // fetch_add returns the earlier value, so anything but 0 means that another thread is
            // inside the sink.
            if (inside.fetch_add(1) != 0)
                ++overlaps;
            if (!installed)
                ++strays;
            // A plain vector without a lock, which relies on the sink being called by one thread
            // at a time.
            lines.emplace_back(line);
            ++calls;
            inside.fetch_sub(1);
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits for 20 lines to be sure the sink was used under load. The deadline turns a sink
        // that gets nothing into a failure instead of a hang.
        while (calls < 20 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // Must come before the flag is cleared and the lines are read: the sink refers to locals
        // of this round, which end with it.
        snipwell::setLogSink({});
        installed = false;
        allWhole = lines.size() >= 20 && std::all_of(lines.begin(), lines.end(), [](auto& line) {
                       return line == "[Worker] tick";
                   });
    }
    EXPECT_TRUE(allWhole) << "a sink that got too few lines or broken ones";
    EXPECT_EQ(overlaps, 0) << "calls of the sink at once from several threads";
    EXPECT_EQ(strays, 0) << "calls of a sink after it was replaced";
}

// Tests read what a capture holds while the code under test logs on its own threads.
TEST(Log, ACaptureCanBeReadWhileOtherThreadsLog) {
    const LogCapture capture;
    std::size_t seen = 0;
    bool allTicks = true;
    {
        const TickingWorkers workers(4);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (seen < 5000 && std::chrono::steady_clock::now() < deadline) {
            // Works on its own copy of the lines, so the workers can go on adding to the capture
            // during the check.
            const std::vector<std::string> lines = capture.lines();
            allTicks = allTicks && std::all_of(lines.begin(), lines.end(), [](const auto& line) {
                           return line == "[Worker] tick";
                       });
            seen = lines.size();
        }
    }
    EXPECT_GE(seen, 5000U);
    EXPECT_TRUE(allTicks) << "a line read broken";
    // The workers were joined at the end of the block above, so nothing can be added between these
    // two calls.
    EXPECT_EQ(capture.count("[Worker] tick"), static_cast<std::ptrdiff_t>(capture.lines().size()));
}
