// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/session/PairedClipboardSource.h"

#include "fakes/FakeClipboardSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace snipwell {
namespace {

using testing::FakeClipboardSource;

// Joins two fake sources into one PairedClipboardSource and checks the single stream of reports
// that comes out. The paired source owns both fakes; the raw pointers kept beside it let a test
// offer text on either side and are valid as long as it lives. An offer runs the callback given to
// start before it returns, on the offering thread, so start comes first and results can be read
// without waiting.
struct Pair {
    Pair() {
        auto mainSource = std::make_unique<FakeClipboardSource>();
        auto xwaylandSource = std::make_unique<FakeClipboardSource>();
        main = mainSource.get();
        xwayland = xwaylandSource.get();
        paired = std::make_unique<PairedClipboardSource>(std::move(mainSource),
                                                         std::move(xwaylandSource));
    }
    FakeClipboardSource* main = nullptr;
    FakeClipboardSource* xwayland = nullptr;
    std::unique_ptr<PairedClipboardSource> paired;
};

TEST(PairedClipboardSourceTest, ReportsOfBothAreNumberedInTheirOrderAndMarkedWithTheirChannel) {
    Pair pair;
    std::vector<std::pair<std::uint64_t, ClipboardChannel>> reports;
    pair.paired->start([&](const ClipboardChange& change, ClipboardReader& reader) {
        reports.emplace_back(change.sequence, change.channel);
        EXPECT_TRUE(reader.read(change.targets.front()));
    });
    pair.xwayland->offerText("x11");
    pair.main->offerText("native");
    pair.main->offerText("native again");
    pair.xwayland->offerText("x11 again");
    // Numbers run across both sources: the second X11 copy is report 4, not 2.
    const std::vector<std::pair<std::uint64_t, ClipboardChannel>> expected{
        {1, ClipboardChannel::XWayland},
        {2, ClipboardChannel::Main},
        {3, ClipboardChannel::Main},
        {4, ClipboardChannel::XWayland}};
    EXPECT_EQ(reports, expected);

    // The mouse selection is the main clipboard's alone; stop ends both.
    pair.paired->watchPrimarySelection(true);
    EXPECT_TRUE(pair.main->isWatchingPrimary());
    EXPECT_FALSE(pair.xwayland->isWatchingPrimary());
    pair.paired->stop();
    EXPECT_FALSE(pair.main->isStarted());
    EXPECT_FALSE(pair.xwayland->isStarted());
}

TEST(PairedClipboardSourceTest, ReportsFromBothCaptureThreadsRunOneAtATime) {
    Pair pair;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    // A plain int on purpose: it relies on the callbacks being serialized, and overlapping
    // increments could lose counts.
    int reported = 0;
    pair.paired->start([&](const ClipboardChange&, ClipboardReader&) {
        // Counts the callbacks now inside; a second one entering before the first leaves makes it
        // 2.
        if (++running > 1)
            overlapped = true;
        // Gives the other thread a chance to run while this callback is still inside, which makes
        // an overlap likelier to show.
        std::this_thread::yield();
        ++reported;
        --running;
    });
    const auto copies = [](FakeClipboardSource* source) {
        for (int i = 0; i < 2000; ++i)
            source->offerText("copy");
    };
    std::thread x11(copies, pair.xwayland);
    copies(pair.main);
    // Both threads must be done before the total is read: 2 x 2000 = 4000.
    x11.join();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(reported, 4000);
}

} // namespace
} // namespace snipwell
