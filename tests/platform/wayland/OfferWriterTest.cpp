// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/OfferWriter.h"

#include "platform/wayland/DataControlTransfer.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <thread>
#include <utility>

namespace snipwell {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using Outcome = DataControlTransfer::Received::Outcome;

// How long a test waits for what should happen at once; only a fault takes that long.
constexpr auto patience = 10s;

// A pipe as a pasting application makes it: the write end goes to the writer, the read end
// stays with the test.
class Reader final {
public:
    // The checks that end a test at once cannot be used in a constructor, so a failure is just
    // recorded here.
    Reader() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
    ~Reader() {
        hangUp();
        if (fds[1] >= 0)
            ::close(fds[1]);
    }
    // A copy would close the same descriptors a second time.
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Hands the descriptor over and forgets it. A reader sees the end only when no write end is
    // open, so one kept here would make readAll wait in vain.
    int writeEnd() { return std::exchange(fds[1], -1); }
    // Can be called more than once: the descriptor is set to -1 as it is closed, so the destructor
    // does not close it again.
    void hangUp() {
        if (fds[0] >= 0)
            ::close(std::exchange(fds[0], -1));
    }
    // Everything until the writer closes its end.
    DataControlTransfer::Received readAll() const {
        return DataControlTransfer::readUntilEnd(fds[0], patience,
                                                 std::numeric_limits<std::size_t>::max());
    }
    // Whether the writer has closed its end, waiting at most `wait`, without reading anything.
    bool isClosedByWriter(std::chrono::milliseconds wait) const {
        // No events are asked for, because a hang-up is reported anyway. Waiting data therefore
        // does not wake the call, and a full pipe whose writer is still there runs into the
        // timeout.
        pollfd closed{fds[0], 0, 0};
        int ready = 0;
        do
            ready = ::poll(&closed, 1, int(wait.count()));
        while (ready < 0 && errno == EINTR);
        // poll gives 0 when the time is up, which counts as still open.
        return ready > 0 && (closed.revents & POLLHUP);
    }

private:
    int fds[2] = {-1, -1};
};

// Far more than a pipe holds, so that a reader that does not read stalls its write.
QByteArray largeText() {
    // The text grows past 1 MiB, while a Linux pipe holds 64 KiB by default. The numbered lines
    // make lost or swapped parts visible in a comparison.
    QByteArray text;
    for (int line = 0; text.size() < qsizetype{1024} * 1024; ++line)
        text += "line " + QByteArray::number(line) + " of a long copy\n";
    return text;
}

QImage smallImage() {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    // One half-transparent pixel shows whether the alpha channel survives the way through PNG.
    image.setPixelColor(1, 1, QColor(200, 0, 0, 128));
    return image;
}

std::size_t threadCount() {
    std::size_t count = 0;
    // Linux lists one entry here for each thread of the process.
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Polls instead of comparing once, since a thread that has ended may still be listed for a moment.
bool threadCountBecomes(std::size_t expected) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (threadCount() != expected) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(OfferWriterTest, ReadersThatNeverReadOrHangUpEarlyHoldUpNoOtherReader) {
    const QByteArray text = largeText();
    OfferWriter writer;
    Reader stuck, gone, textReader, imageReader;
    // With no read end left, a write raises SIGPIPE, which by default would end the whole test
    // program.
    gone.hangUp();
    writer.write("text/plain", text, stuck.writeEnd());
    writer.write("text/plain", text, gone.writeEnd());
    writer.write("text/plain", text, textReader.writeEnd());
    writer.write("image/png", smallImage(), imageReader.writeEnd());

    const auto gotText = textReader.readAll();
    EXPECT_EQ(gotText.outcome, Outcome::Whole);
    EXPECT_TRUE(gotText.bytes == text) << gotText.bytes.size() << " of " << text.size();
    const auto gotImage = imageReader.readAll();
    EXPECT_EQ(gotImage.outcome, Outcome::Whole);
    EXPECT_TRUE(gotImage.bytes.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(gotImage.bytes, "PNG").convertToFormat(QImage::Format_ARGB32),
              smallImage());
    // The stuck reader is still being served, so the others were not let through by giving it up.
    EXPECT_FALSE(stuck.isClosedByWriter(0ms));
}

TEST(OfferWriterTest, AReaderThatTakesNothingWithinTheDeadlineIsClosedWithOneLine) {
    testing::LogCapture log;
    {
        OfferWriter writer({.deadline = 200ms});
        // Declared after the writer and so destroyed before it; the pipe must be seen closed while
        // both are alive, which shows that the deadline and not the destructor closed it.
        Reader stuck;
        writer.write("text/plain;charset=utf-8", largeText(), stuck.writeEnd());
        EXPECT_TRUE(stuck.isClosedByWriter(patience));
    }
    // The writer has ended with the block above, so nothing can be added to the log while it is
    // compared.
    EXPECT_THAT(log.lines(),
                ElementsAre("[WaylandDataControlSource] ERROR: A reader of the "
                            "clipboard took nothing of text/plain;charset=utf-8 within "
                            "200 ms; it is no longer written to."));
}

TEST(OfferWriterTest, ReadersBeyondTheBoundAreRefusedUntilAWriteEnds) {
    testing::LogCapture log;
    {
        const QByteArray text = largeText();
        OfferWriter writer({.mostPending = 2});
        Reader first, second, refused, later;
        writer.write("text/plain", text, first.writeEnd());
        writer.write("text/plain", text, second.writeEnd());
        writer.write("UTF8_STRING", text, refused.writeEnd());
        // Waiting for no time at all shows that the refusal happens within the call to write.
        EXPECT_TRUE(refused.isClosedByWriter(0ms));
        EXPECT_TRUE(refused.readAll().bytes.isEmpty());
        EXPECT_FALSE(second.isClosedByWriter(0ms));

        // Once the first reader has all, there is room again.
        EXPECT_EQ(first.readAll().bytes.size(), text.size());
        // readAll returns as soon as the writer closes its end, so the first write must no longer
        // count as pending by then, or this one could be refused.
        writer.write("text/plain", text, later.writeEnd());
        EXPECT_EQ(later.readAll().bytes.size(), text.size());
    }
    // Just the refusal is logged: neither the finished writes nor the one still pending when the
    // writer is destroyed adds a line.
    EXPECT_THAT(log.lines(),
                ElementsAre("[WaylandDataControlSource] ERROR: 2 readers of the "
                            "clipboard are still being written to; one more asking for "
                            "UTF8_STRING is refused."));
}

TEST(OfferWriterTest, DestroyingTheWriterClosesEveryPipeAndEndsItsThread) {
    // Counted before the writer exists, so the number to return to includes whatever threads the
    // test program already has.
    const std::size_t threadsBefore = threadCount();
    const QByteArray text = largeText();
    Reader stuck, queued;
    {
        OfferWriter writer;
        writer.write("text/plain", text, stuck.writeEnd());
        writer.write("image/png", smallImage(), queued.writeEnd());
    }
    // The pipes must already be closed when the destructor returns, hence no waiting time.
    EXPECT_TRUE(stuck.isClosedByWriter(0ms));
    EXPECT_TRUE(queued.isClosedByWriter(0ms));
    EXPECT_TRUE(threadCountBecomes(threadsBefore))
        << threadCount() << " threads, not " << threadsBefore;
    // The stuck reader gets what the pipe held, and then the end.
    const auto got = stuck.readAll();
    // A pipe cannot say that it was cut short: the reader sees an ordinary end, so the outcome is
    // Whole although the text is incomplete.
    EXPECT_EQ(got.outcome, Outcome::Whole);
    EXPECT_LT(got.bytes.size(), text.size());
    // What did arrive has to be the unbroken beginning of the text.
    EXPECT_TRUE(text.startsWith(got.bytes));
}

} // namespace
} // namespace snipwell
