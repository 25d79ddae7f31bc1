#include "capture/ClipboardMonitor.h"
#include "Utils/SHA256Helper.h"
#include "capture/ImageStorage.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeFrontmostApplication.h"
#include "fakes/FakePasteboard.h"
#include "fakes/InMemorySettingsStore.h"
#include "settings/Preferences.h"
#include "settings/RecordingRules.h"
#include "store/ClipboardStore.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace snipwell {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using Contents = testing::FakePasteboard::Contents;

QImage filledImage(int width, int height, QColor color = Qt::darkCyan) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QByteArray encodedPng(const QImage& image) {
    return ImageStorage::pngData(image).value();
}

class ClipboardMonitorTest : public ::testing::Test {
protected:
    ClipboardMonitorTest() {
        settings.registerDefaults({{Preferences::clipboardPollingInterval, 0.5}});
        monitor.onNewItem = [this] { ++newItems; };
    }

    std::vector<ClipboardItem> entries() const { return store.fetchRecent(std::nullopt, 100); }

    // Offers the contents as another application would and runs one tick.
    void copyAndTick(Contents contents) {
        pasteboard.offer(std::move(contents));
        monitor.checkPasteboard();
    }

    QTemporaryDir base;
    testing::InMemorySettingsStore settings;
    testing::FakeClock clock;
    ClipboardStore store{base.path().toStdString(), settings, clock};
    testing::FakePasteboard pasteboard;
    testing::FakeFrontmostApplication frontmost{"Text Editor"};
    ClipboardMonitor monitor{store, pasteboard, frontmost, settings};
    int newItems = 0;
};

TEST_F(ClipboardMonitorTest, KindsAreTriedFilesThenImageThenText) {
    const QImage picture = filledImage(4, 3);
    struct Case {
        const char* name;
        Contents contents;
        std::optional<ContentType> recordedType;
    };
    const std::vector<Case> cases = {
        {"files, image and text",
         {false, {"/tmp/a.txt"}, picture, {}, {}, "a.txt"},
         ContentType::File},
        {"image and text", {false, {}, picture, {}, {}, "caption"}, ContentType::Image},
        {"raw PNG and text",
         {false, {}, {}, {}, encodedPng(picture), "caption"},
         ContentType::Image},
        {"text only", {false, {}, {}, {}, {}, "hello"}, ContentType::Text},
        // The TIFF bytes are chosen over the PNG bytes even when only the PNG would decode.
        {"bad TIFF, good PNG, text",
         {false, {}, {}, "not a tiff", encodedPng(picture), "t"},
         ContentType::Text},
        {"undecodable PNG and text",
         {false, {}, {}, {}, QByteArray("\x89PNG junk"), "t"},
         ContentType::Text},
        {"undecodable PNG only", {false, {}, {}, {}, QByteArray("\x89PNG junk"), {}}, {}},
        {"white space only", {false, {}, {}, {}, {}, " \t\r\n\u00A0\u2003\u3000"}, {}},
        {"empty text", {false, {}, {}, {}, {}, ""}, {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.deleteAll();
        newItems = 0;
        copyAndTick(c.contents);
        const auto recorded = entries();
        if (!c.recordedType) {
            EXPECT_THAT(recorded, IsEmpty());
            EXPECT_EQ(newItems, 0);
            continue;
        }
        ASSERT_THAT(recorded, SizeIs(1));
        EXPECT_EQ(recorded[0].contentType, *c.recordedType);
        EXPECT_EQ(recorded[0].sourceApp, "Text Editor");
        EXPECT_EQ(newItems, 1);
    }
}

TEST_F(ClipboardMonitorTest, FilesOfferedWithTheirNamesAsTextRecordOnlyTheFileEntry) {
    copyAndTick({false,
                 {"/home/u/report.pdf", "/home/u/a b.png", "/home/u/c"},
                 {},
                 {},
                 {},
                 "report.pdf\na b.png\nc"});
    const auto recorded = entries();
    ASSERT_THAT(recorded, SizeIs(1));
    EXPECT_EQ(recorded[0].contentType, ContentType::File);
    EXPECT_EQ(recorded[0].content, "/home/u/report.pdf\n/home/u/a b.png\n/home/u/c");
    EXPECT_EQ(recorded[0].preview, "report.pdf + 2 more");
}

TEST_F(ClipboardMonitorTest, SecretFromAPasswordManagerIsConsumedAndNothingIsRecorded) {
    const QImage picture = filledImage(4, 3);
    for (const Contents& secret : {Contents{true, {}, {}, {}, {}, "hunter2"},
                                   Contents{true, {"/tmp/key.kdbx"}, {}, {}, {}, {}},
                                   Contents{true, {}, picture, {}, {}, {}}}) {
        copyAndTick(secret);
    }
    EXPECT_THAT(entries(), IsEmpty());
    EXPECT_EQ(newItems, 0);
    EXPECT_EQ(frontmost.lookups(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(store.imagesDir()));
    // The change was consumed: another tick does not look at the secret again.
    const int readsBefore = pasteboard.contentReads();
    monitor.checkPasteboard();
    EXPECT_EQ(pasteboard.contentReads(), readsBefore);
}

TEST_F(ClipboardMonitorTest, PausedOrExcludedChangesAreConsumedWithoutBeingRead) {
    const QImage picture = filledImage(4, 3);
    const Contents copies[] = {Contents{false, {}, {}, {}, {}, "private"},
                               Contents{false, {"/tmp/plan.txt"}, {}, {}, {}, {}},
                               Contents{false, {}, picture, {}, {}, {}}};
    setRecordingPaused(settings, true);
    for (const Contents& copy : copies)
        copyAndTick(copy);
    EXPECT_THAT(entries(), IsEmpty());
    EXPECT_EQ(frontmost.lookups(), 0) << "paused, not even the source is asked";
    EXPECT_EQ(pasteboard.contentReads(), 0);
    setRecordingPaused(settings, false);
    monitor.checkPasteboard();
    EXPECT_THAT(entries(), IsEmpty()) << "resuming does not record the change made while paused";

    settings.setString(Preferences::excludedApplications, "Password Safe\ntext editor");
    for (const Contents& copy : copies)
        copyAndTick(copy);
    EXPECT_THAT(entries(), IsEmpty());
    EXPECT_EQ(pasteboard.contentReads(), 1) << "only the secret mark, never the contents";
    EXPECT_TRUE(std::filesystem::is_empty(store.imagesDir()));

    frontmost.setName("Terminal");
    copyAndTick({false, {}, {}, {}, {}, "public"});
    ASSERT_THAT(entries(), SizeIs(1));
    EXPECT_EQ(entries().front().content, "public");
    EXPECT_EQ(newItems, 1);
}

TEST_F(ClipboardMonitorTest, TickWithoutChangeReadsOnlyTheCounter) {
    copyAndTick({false, {}, {}, {}, {}, "once"});
    const int readsAfterCapture = pasteboard.contentReads();
    const int lookupsAfterCapture = frontmost.lookups();
    monitor.checkPasteboard();
    monitor.checkPasteboard();
    EXPECT_EQ(pasteboard.contentReads(), readsAfterCapture);
    EXPECT_EQ(frontmost.lookups(), lookupsAfterCapture);
    ASSERT_THAT(entries(), SizeIs(1));
    EXPECT_EQ(entries()[0].copyCount, 1);
    EXPECT_EQ(newItems, 1);
}

TEST_F(ClipboardMonitorTest, TwoCopiesBetweenTicksRecordOnlyTheSecond) {
    pasteboard.offerText("first");
    pasteboard.offerText("second");
    monitor.checkPasteboard();
    const auto recorded = entries();
    ASSERT_THAT(recorded, SizeIs(1));
    EXPECT_EQ(recorded[0].content, "second");
}

TEST_F(ClipboardMonitorTest, WhatTheClipboardHoldsAtStartIsNotRecordedButTheNextCopyIs) {
    pasteboard.offerText("before the start");
    monitor.start();
    monitor.checkPasteboard();
    EXPECT_THAT(entries(), IsEmpty());
    copyAndTick({false, {}, {}, {}, {}, "after the start"});
    ASSERT_THAT(entries(), SizeIs(1));
    EXPECT_EQ(entries()[0].content, "after the start");
}

TEST_F(ClipboardMonitorTest, OwnWriteFollowedBySyncChangeCountIsNotCaptured) {
    copyAndTick({false, {}, {}, {}, {}, "copied elsewhere"});
    pasteboard.clearContents();
    pasteboard.setString("written back");
    monitor.syncChangeCount();
    monitor.checkPasteboard();
    const auto recorded = entries();
    ASSERT_THAT(recorded, SizeIs(1));
    EXPECT_EQ(recorded[0].content, "copied elsewhere");
    EXPECT_EQ(newItems, 1);
}

TEST_F(ClipboardMonitorTest, TextIsRecordedAsReadWithItsSpacesAndTheSourceOfEachCopy) {
    copyAndTick({false, {}, {}, {}, {}, "  padded text \n"});
    frontmost.setName("Terminal");
    copyAndTick({false, {}, {}, {}, {}, "  padded text \n"});
    const auto recorded = entries();
    ASSERT_THAT(recorded, SizeIs(1));
    EXPECT_EQ(recorded[0].content, "  padded text \n");
    EXPECT_EQ(recorded[0].contentHash, sha256("  padded text \n"));
    EXPECT_EQ(recorded[0].copyCount, 2);
    EXPECT_EQ(recorded[0].sourceApp, "Terminal");
    EXPECT_EQ(frontmost.lookups(), 2);
}

TEST_F(ClipboardMonitorTest, ImageIsStoredAsTwoFilesNamedByItsHash) {
    const QImage picture = filledImage(800, 200);
    copyAndTick({false, {}, picture, {}, {}, {}});
    copyAndTick({false, {}, {}, {}, encodedPng(picture), {}});
    const auto recorded = entries();
    ASSERT_THAT(recorded, SizeIs(1));
    const ClipboardItem& item = recorded[0];
    EXPECT_EQ(item.contentType, ContentType::Image);
    EXPECT_EQ(item.copyCount, 2);
    EXPECT_EQ(item.preview, "Image 800\u00D7200");
    EXPECT_EQ(item.contentHash, ClipboardMonitor::imageHash(picture));
    EXPECT_EQ(item.content, store.imagesDir() + "/" + item.contentHash + ".png");
    EXPECT_EQ(item.thumbnailPath, store.thumbnailsDir() + "/" + item.contentHash + ".png");
    EXPECT_EQ(QImage(QString::fromStdString(item.content)).size(), QSize(800, 200));
    EXPECT_EQ(QImage(QString::fromStdString(*item.thumbnailPath)).size(), QSize(360, 90));
}

TEST_F(ClipboardMonitorTest, ImageThatCannotBeSavedFallsThroughToText) {
    // A regular file where the images folder belongs: the write fails.
    std::filesystem::remove_all(store.imagesDir());
    std::ofstream(store.imagesDir()) << "in the way";
    testing::LogCapture log;
    copyAndTick({false, {}, filledImage(8, 8), {}, {}, "the picture's caption"});
    copyAndTick({false, {}, filledImage(8, 8, Qt::red), {}, {}, {}});

    const auto recorded = entries();
    ASSERT_THAT(recorded, SizeIs(1));
    EXPECT_EQ(recorded[0].contentType, ContentType::Text);
    EXPECT_EQ(recorded[0].content, "the picture's caption");
    EXPECT_EQ(newItems, 1);
    // Told once, not for each lost picture.
    ASSERT_THAT(log.lines, SizeIs(5));
    EXPECT_EQ(log.lines[0],
              "[ImageStorage] ERROR: Cannot create " + store.imagesDir() + ": it is not a folder");
    EXPECT_EQ(log.lines[2],
              "[ClipboardStore] ERROR: Copies are not being saved: it is not a folder");
}

TEST_F(ClipboardMonitorTest, MalformedTextIsRecordedWithoutHarm) {
    const std::vector<std::string> texts = {std::string("bad \xff\xfe bytes"),
                                            std::string("nul\0inside", 10),
                                            std::string("\xe2\x82", 2)};
    for (const std::string& text : texts)
        copyAndTick({false, {}, {}, {}, {}, text});
    EXPECT_THAT(entries(), SizeIs(3));
    EXPECT_EQ(newItems, 3);
}

TEST(ClipboardMonitorInterval, ClampedIntervalFollowsTheStoredValue) {
    const std::vector<std::pair<double, double>> cases = {
        {0, 0.5}, {-3, 0.5}, {-0.01, 0.5}, {0.05, 0.1}, {0.1, 0.1},   {0.25, 0.25},
        {2, 2},   {5, 5},    {5.01, 5},    {10, 5},     {1e300, 5.0}, {std::nan(""), 0.5},
    };
    for (const auto& [stored, effective] : cases)
        EXPECT_DOUBLE_EQ(ClipboardMonitor::clampedInterval(stored), effective) << stored;
}

class ClipboardMonitorTimerTest : public ClipboardMonitorTest {
protected:
    QTimer* pollingTimer() { return monitor.findChild<QTimer*>(); }
};

TEST_F(ClipboardMonitorTimerTest, StartSchedulesTheEffectiveInterval) {
    for (const auto& [stored, milliseconds] :
         std::vector<std::pair<double, int>>{{0, 500}, {-3, 500}, {0.05, 100}, {10, 5000}}) {
        settings.setDouble(Preferences::clipboardPollingInterval, stored);
        ClipboardMonitor fresh(store, pasteboard, frontmost, settings);
        EXPECT_EQ(fresh.findChild<QTimer*>(), nullptr);
        fresh.start();
        QTimer* timer = fresh.findChild<QTimer*>();
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), milliseconds) << stored;
    }
    settings.removeObject(Preferences::clipboardPollingInterval);
    ClipboardMonitor unset(store, pasteboard, frontmost, settings);
    unset.start();
    EXPECT_EQ(unset.findChild<QTimer*>()->interval(), 500);
}

TEST_F(ClipboardMonitorTimerTest, IntervalChangesRescheduleAndOtherChangesDoNot) {
    monitor.start();
    QPointer<QTimer> first = pollingTimer();
    ASSERT_NE(first, nullptr);

    settings.setInteger(Preferences::maxItemCountKey, 20);
    settings.setDouble(Preferences::clipboardPollingInterval, 0.5);
    EXPECT_EQ(pollingTimer(), first.data());

    settings.setDouble(Preferences::clipboardPollingInterval, 1);
    QPointer<QTimer> second = pollingTimer();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second.data(), first.data());
    EXPECT_EQ(second->interval(), 1000);
    if (first) {
        EXPECT_FALSE(first->isActive());
    }

    settings.setDouble(Preferences::clipboardPollingInterval, 3);
    EXPECT_NE(pollingTimer(), second.data());
    EXPECT_EQ(pollingTimer()->interval(), 3000);

    // 7 and 9 are both 5 seconds: no new timer.
    settings.setDouble(Preferences::clipboardPollingInterval, 7);
    QTimer* atFive = pollingTimer();
    settings.setDouble(Preferences::clipboardPollingInterval, 9);
    EXPECT_EQ(pollingTimer(), atFive);
    EXPECT_EQ(atFive->interval(), 5000);
}

TEST_F(ClipboardMonitorTimerTest, StopEndsPollingAndTheSubscription) {
    monitor.start();
    monitor.stop();
    monitor.stop();
    EXPECT_EQ(pollingTimer(), nullptr);
    settings.setDouble(Preferences::clipboardPollingInterval, 2);
    EXPECT_EQ(pollingTimer(), nullptr);
}

TEST_F(ClipboardMonitorTimerTest, RunningTimerRecordsACopy) {
    settings.setDouble(Preferences::clipboardPollingInterval, 0.1);
    monitor.start();
    pasteboard.offerText("picked up by the timer");
    const QDeadlineTimer deadline(10'000);
    while (entries().empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_THAT(entries(), SizeIs(1));
    EXPECT_EQ(entries()[0].content, "picked up by the timer");
}

} // namespace
} // namespace snipwell
