// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ChannelEcho.h"

#include <gtest/gtest.h>

#include <vector>

namespace snipwell {
namespace {

using namespace std::chrono_literals;
using TimePoint = ChannelEcho::TimePoint;

// Feeds ChannelEcho pairs and triples of arrivals with made-up times and checks which of them it
// calls an echo. Time is an argument, so nothing waits and the limits can be met to the
// millisecond. What it answers depends on the arrivals before, so each case starts with an object
// of its own and the order of the calls is part of the test.
CapturedContent text(const std::string& value) {
    CapturedContent content;
    content.text = value;
    return content;
}

// The text is set only if there is one, so an image without text beside it has no text at all and
// not an empty one.
CapturedContent image(const QByteArray& bytes, const std::string& textBeside = {}) {
    CapturedContent content;
    content.imageBytes = bytes;
    content.imageTarget = "image/png";
    if (!textBeside.empty())
        content.text = textBeside;
    return content;
}

CapturedContent files(std::vector<std::string> paths) {
    CapturedContent content;
    content.filePaths = std::move(paths);
    return content;
}

TEST(ChannelEchoTest, OnlyTheSameContentThroughTheOtherChannelWithinTheMomentIsAnEcho) {
    constexpr auto x11 = ClipboardChannel::XWayland;
    constexpr auto main = ClipboardChannel::Main;
    struct Case {
        const char* name;
        ClipboardChannel firstChannel;
        CapturedContent first;
        ClipboardChannel secondChannel;
        CapturedContent second;
        std::chrono::milliseconds later;
        bool echo;
    };
    // The moment includes its end: 5 seconds later is still an echo, 5001 milliseconds is not. The
    // channels have to differ as well, so the same text twice through X11 counts as two copies.
    const std::vector<Case> cases = {
        {"a text through X11, then data control", x11, text("a"), main, text("a"), 100ms, true},
        {"the other way round", main, text("a"), x11, text("a"), 100ms, true},
        {"at the end of the moment", x11, text("a"), main, text("a"), 5s, true},
        {"after the moment", x11, text("a"), main, text("a"), 5001ms, false},
        {"copied twice through X11", x11, text("a"), x11, text("a"), 100ms, false},
        {"another text", x11, text("a"), main, text("b"), 100ms, false},
        {"an image through both", x11, image("png"), main, image("png"), 100ms, true},
        // The text beside an image does not make it the same.
        {"another image, the same text", x11, image("png", "t"), main, image("gif", "t"), 0ms,
         false},
        {"a text, then an image", x11, text("png"), main, image("png"), 0ms, false},
        {"files through both", x11, files({"/a", "/b"}), main, files({"/a", "/b"}), 0ms, true},
        {"other files", x11, files({"/a", "/b"}), main, files({"/a"}), 0ms, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelEcho echo;
        // The first arrival has nothing before it to repeat, so it is new through either channel;
        // the call also sets up what the second one is compared with.
        EXPECT_FALSE(echo.isEcho(c.firstChannel, c.first, TimePoint{}));
        EXPECT_EQ(echo.isEcho(c.secondChannel, c.second, TimePoint{} + c.later), c.echo);
    }
}

TEST(ChannelEchoTest, AfterAnEchoTheNextArrivalThroughEitherChannelIsANewCopy) {
    // The echo uses up the arrival it belongs to. The third "a" comes only one second after the
    // echo and well within the moment, yet it is a new copy through either channel.
    for (const auto third : {ClipboardChannel::XWayland, ClipboardChannel::Main}) {
        ChannelEcho echo;
        const TimePoint start{};
        EXPECT_FALSE(echo.isEcho(ClipboardChannel::XWayland, text("a"), start));
        EXPECT_TRUE(echo.isEcho(ClipboardChannel::Main, text("a"), start + 1s));
        EXPECT_FALSE(echo.isEcho(third, text("a"), start + 2s));
    }
}

TEST(ChannelEchoTest, AnotherContentInBetweenEndsTheEcho) {
    ChannelEcho echo;
    const TimePoint start{};
    EXPECT_FALSE(echo.isEcho(ClipboardChannel::XWayland, text("a"), start));
    EXPECT_FALSE(echo.isEcho(ClipboardChannel::XWayland, text("b"), start + 1s));
    // Only the latest arrival is compared: "b" has taken the place of the first "a", so this one
    // is new although just two seconds have passed.
    EXPECT_FALSE(echo.isEcho(ClipboardChannel::Main, text("a"), start + 2s));
}

} // namespace
} // namespace snipwell
