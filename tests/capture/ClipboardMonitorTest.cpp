// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ClipboardMonitor.h"
#include "capture/CaptureProcessing.h"
#include "capture/CaptureWorker.h"
#include "capture/ImageStorage.h"
#include "fakes/FakeClipboardSource.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeFrontmostApplication.h"
#include "fakes/InMemorySettingsStore.h"
#include "settings/Preferences.h"
#include "settings/RecordingRules.h"
#include "store/ClipboardStore.h"
#include "support/LogCapture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace snipwell {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using Offer = testing::FakeClipboardSource::Offer;
using Targets = testing::FakeClipboardSource::Targets;

// Plays copies and mouse selections into a ClipboardMonitor through a fake source and checks what
// ends up in the history. An offer is read on this thread while it is made, then the worker
// decodes and stores it on its own thread, and the test reads the result through a separate
// ClipboardStore. The tests cover the order of the kinds, secrets, pausing, exclusions, echoes
// between selections and channels, image files and their failures, and the polling timer for
// sources that report no changes. Entries and callbacks may be looked at only after the worker is
// idle and the event loop has turned, which the fixture's copy functions see to.
constexpr auto utf8Text = "text/plain;charset=utf-8";

QImage filledImage(int width, int height, QColor color = Qt::darkCyan) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QByteArray encodedPng(const QImage& image) {
    return ImageStorage::pngData(image).value();
}

// Each arg call replaces every place of its marker, so the picture and the rectangle that fills it
// get the same size.
QByteArray svg(int width, int height) {
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2'>"
                          "<rect width='%1' height='%2' fill='teal'/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

class ClipboardMonitorTest : public ::testing::Test {
protected:
    // The callback is set before the monitor starts, so that no stored entry goes uncounted.
    ClipboardMonitorTest() {
        settings.registerDefaults({{Preferences::clipboardPollingInterval, 0.5}});
        worker.onStored = [this] { ++newItems; };
        monitor.start();
        // The worker's store is open (and its folders made) before a test plants anything.
        worker.waitUntilIdle();
    }

    std::vector<ClipboardItem> entries() const { return store.fetchRecent(std::nullopt, 1000); }
    void expectImageFallsThroughToText(const std::string& blocked, const std::string& firstLine);

    // Offers the contents and returns once the worker has handled them and its calls of
    // onStored have arrived.
    void copy(Offer offer) {
        source.offer(std::move(offer));
        settle();
    }
    void copyText(const std::string& text) {
        source.offerText(text);
        settle();
    }
    // The order matters: the worker posts its calls to this thread while it stores, so the event
    // loop is turned after it is idle. The other way round the last calls would still be waiting.
    void settle() {
        worker.waitUntilIdle();
        QCoreApplication::processEvents();
    }

    // The monitor is declared last and therefore destroyed first, before the worker, the source
    // and the settings it refers to. The folder goes last, once both connections to the database
    // are closed.
    QTemporaryDir base;
    testing::InMemorySettingsStore settings;
    testing::FakeClock clock;
    // The view's connection; the worker stores through its own.
    ClipboardStore store{base.path().toStdString(), settings, clock};
    testing::FakeClipboardSource source;
    testing::FakeFrontmostApplication frontmost{"Active Window"};
    CaptureWorker worker{base.path().toStdString(), settings, clock};
    ClipboardMonitor monitor{source, worker, frontmost, settings};
    int newItems = 0;
};

TEST_F(ClipboardMonitorTest, KindsAreTriedFilesThenImageThenText) {
    const QByteArray png = encodedPng(filledImage(4, 3));
    const QByteArray fileList = "file:///tmp/a.txt\r\n";
    struct Case {
        const char* name;
        Targets targets;
        std::optional<ContentType> recordedType;
        std::string content = {};
    };
    // No type means that nothing may be recorded; an empty content means that it is not compared,
    // as for images, whose content is a path. A picture that cannot be decoded gives way to the
    // next kind offered, and if there is none the copy leaves no entry.
    const std::vector<Case> cases = {
        {"files, image and text",
         {{"text/uri-list", fileList}, {"image/png", png}, {utf8Text, "a.txt"}},
         ContentType::File,
         "/tmp/a.txt"},
        {"image and text", {{"image/png", png}, {utf8Text, "caption"}}, ContentType::Image},
        {"PNG preferred to an undecodable TIFF",
         {{"image/tiff", "not a tiff"}, {"image/png", png}, {utf8Text, "t"}},
         ContentType::Image},
        {"undecodable PNG and text",
         {{"image/png", "\x89PNG junk"}, {utf8Text, "t"}},
         ContentType::Text,
         "t"},
        {"undecodable PNG only", {{"image/png", "\x89PNG junk"}}, {}},
        {"SVG only", {{"image/svg+xml", svg(30, 20)}}, ContentType::Image},
        {"web addresses only",
         {{"text/uri-list", "# a comment\r\nhttps://a.example/x\r\nhttps://b.example/\r\n"}},
         ContentType::Text,
         "https://a.example/x\nhttps://b.example/"},
        {"web address with its text",
         {{"text/uri-list", "https://a.example/"}, {"UTF8_STRING", "A"}},
         ContentType::Text,
         "A"},
        {"Latin-1 text only", {{"STRING", "caf\xe9"}}, ContentType::Text, "caf\u00e9"},
        {"UTF-8 text ending in a NUL",
         {{"UTF8_STRING", QByteArray("end\0", 4)}},
         ContentType::Text,
         "end"},
        {"white space only", {{utf8Text, " \t\r\n\u00A0\u2003\u3000"}}, {}},
        {"empty text", {{utf8Text, ""}}, {}},
        {"no target the history records", {{"application/x-other", "x"}}, {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the history through the view's connection, so each case finds only its own
        // entry, and equal texts such as "t" are not counted as repeats.
        store.deleteAll();
        const int before = newItems;
        copy({c.targets});
        const auto recorded = entries();
        if (!c.recordedType) {
            EXPECT_THAT(recorded, IsEmpty());
            EXPECT_EQ(newItems, before);
            continue;
        }
        ASSERT_THAT(recorded, SizeIs(1));
        EXPECT_EQ(recorded[0].contentType, *c.recordedType);
        if (!c.content.empty()) {
            EXPECT_EQ(recorded[0].content, c.content);
        }
        // The cases name no source, so this is the one the fake source gives to an offer by
        // default.
        EXPECT_EQ(recorded[0].sourceApp, "Text Editor");
        EXPECT_EQ(newItems, before + 1);
    }
}

TEST_F(ClipboardMonitorTest, OnlyTheTargetsTheKindOrderNeedsAreRead) {
    const QByteArray png = encodedPng(filledImage(4, 3));
    const std::string ownMark(ownOfferTarget);
    struct Case {
        const char* name;
        Targets targets;
        std::vector<std::string> reads;
    };
    // Files end the search at once. With an image the text is read as well, since the image may
    // still turn out to be undecodable, but the BMP beside a PNG is not. The program's own mark is
    // enough by its presence, while the hint has to be read to know what it says.
    const std::vector<Case> cases = {
        {"files beside an image and text",
         {{"text/uri-list", "file:///tmp/a"}, {"image/png", png}, {utf8Text, "a"}},
         {"text/uri-list"}},
        {"an image and its text",
         {{"TARGETS", ""}, {"image/bmp", "x"}, {"image/png", png}, {utf8Text, "a"}},
         {"image/png", utf8Text}},
        {"the program's own copy back", {{ownMark, "1"}, {utf8Text, "mine"}}, {}},
        {"a password manager's secret",
         {{"x-kde-passwordManagerHint", "secret"}, {utf8Text, "hunter2"}},
         {"x-kde-passwordManagerHint"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source.offer({c.targets});
        // Checked before anything settles: the reading is done by the time the offer returns,
        // because the contents belong to an owner that may be gone later.
        EXPECT_EQ(source.reads(), c.reads);
    }
    settle();
    // Two of the four cases leave an entry, the files and the image; the own copy and the secret
    // leave none.
    EXPECT_THAT(entries(), SizeIs(2));
}

TEST_F(ClipboardMonitorTest, SecretsInAnyHintSpellingAreNotRecordedNorTheirSourceAsked) {
    const QByteArray png = encodedPng(filledImage(4, 3));
    // Upper and lower case, a line end and a trailing NUL must not hide the hint. The length of 7
    // is given because the NUL would otherwise end the string after six bytes.
    for (const QByteArray& hint :
         {QByteArray("secret"), QByteArray("Secret\n"), QByteArray("SECRET\0", 7)}) {
        copy({{{"x-kde-passwordManagerHint", hint}, {utf8Text, "hunter2"}}, std::nullopt});
        copy({{{"x-kde-passwordManagerHint", hint}, {"image/png", png}}, std::nullopt});
    }
    EXPECT_THAT(entries(), IsEmpty());
    EXPECT_EQ(newItems, 0);
    // The offers leave their owner unknown, which would normally lead to a question about the
    // active window. None was asked, so the hint is judged before the source is looked up.
    EXPECT_EQ(frontmost.lookups(), 0);
    EXPECT_FALSE(std::filesystem::exists(store.imagesDir() + "/x") &&
                 !std::filesystem::is_empty(store.imagesDir()));
}

TEST_F(ClipboardMonitorTest, PausedOrExcludedChangesAreNotRecorded) {
    const Targets copies[] = {{{utf8Text, "private"}},
                              {{"text/uri-list", "file:///tmp/plan.txt"}},
                              {{"image/png", encodedPng(filledImage(4, 3))}}};
    setRecordingPaused(settings, true);
    for (const Targets& targets : copies) {
        copy({targets});
        EXPECT_THAT(source.reads(), IsEmpty()) << "paused, nothing is read";
    }
    EXPECT_THAT(entries(), IsEmpty());
    EXPECT_EQ(frontmost.lookups(), 0) << "paused, not even the source is asked";
    setRecordingPaused(settings, false);

    // One name on each line, compared without regard to case: "text editor" shuts out the default
    // source "Text Editor".
    settings.setString(Preferences::excludedApplications, "Password Safe\ntext editor");
    for (const Targets& targets : copies)
        copy({targets});
    EXPECT_THAT(entries(), IsEmpty());
    // The entry alone would not show it: an excluded picture must not leave its file behind
    // either. The folder is there, as the fixture waited for the worker to open its store.
    EXPECT_TRUE(std::filesystem::is_empty(store.imagesDir()));

    // The same kind of copy from another application is recorded, which shows that the exclusion
    // and not a leftover pause kept the others out.
    copy({{{utf8Text, "public"}}, "Terminal"});
    ASSERT_THAT(entries(), SizeIs(1));
    EXPECT_EQ(entries().front().content, "public");
    EXPECT_EQ(newItems, 1);
}

TEST_F(ClipboardMonitorTest, TheMouseSelectionIsWatchedAndRecordedOnlyWhileTheSettingIsOn) {
    EXPECT_FALSE(source.isWatchingPrimary());
    source.selectText("selected while off");
    settle();
    EXPECT_THAT(entries(), IsEmpty());

    // Changed after the monitor was started: it follows the setting while it runs and tells the
    // source to watch.
    setRecordsPrimarySelection(settings, true);
    EXPECT_TRUE(source.isWatchingPrimary());
    source.selectText("selected while on");
    settle();
    ASSERT_THAT(entries(), SizeIs(1));
    EXPECT_EQ(entries()[0].content, "selected while on");
    EXPECT_EQ(entries()[0].sourceApp, "Terminal");
    EXPECT_EQ(newItems, 1);

    setRecordsPrimarySelection(settings, false);
    EXPECT_FALSE(source.isWatchingPrimary());
    // A selection the source reported just before the setting was turned off.
    source.watchPrimarySelection(true);
    // The source is watching again although the setting is off, so the selection reaches the
    // monitor, and only its own look at the setting keeps the text out.
    source.selectText("reported after turning it off");
    settle();
    EXPECT_THAT(entries(), SizeIs(1));
}

TEST_F(ClipboardMonitorTest, TheMouseSelectionFollowsTheCopyRulesAndOnlyItsTextIsRead) {
    setRecordsPrimarySelection(settings, true);
    const std::string ownMark(ownOfferTarget);
    struct Case {
        const char* name;
        Targets targets;
        std::vector<std::string> reads;
        bool recorded;
        std::string sourceApp = "Terminal";
    };
    // Even with files and an image on offer only the text is asked for, and a selection without
    // text causes no read at all. For the excluded application the text is read but not recorded.
    const std::vector<Case> cases = {
        {"files, an image and text: the text",
         {{"text/uri-list", "file:///tmp/a"}, {"image/png", "\x89PNG"}, {"UTF8_STRING", "a"}},
         {"UTF8_STRING"},
         true},
        {"the program's own offer", {{ownMark, "1"}, {"UTF8_STRING", "mine"}}, {}, false},
        {"a password manager's secret",
         {{"x-kde-passwordManagerHint", "secret"}, {"UTF8_STRING", "hunter2"}},
         {"x-kde-passwordManagerHint"},
         false},
        {"an excluded application", {{"UTF8_STRING", "b"}}, {"UTF8_STRING"}, false, "Vault"},
        {"no text", {{"image/png", "\x89PNG"}}, {}, false},
    };
    // Excludes the one case whose source is "Vault"; the others come from "Terminal".
    settings.setString(Preferences::excludedApplications, "vault");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.deleteAll();
        copy({c.targets, c.sourceApp, {}, Selection::Primary});
        EXPECT_EQ(source.reads(), c.reads);
        EXPECT_THAT(entries(), SizeIs(c.recorded ? 1 : 0));
    }

    // Starts only after the cases, so that the list below holds nothing but the line about the
    // pause.
    testing::LogCapture log;
    setRecordingPaused(settings, true);
    copy({{{"UTF8_STRING", "paused"}}, "Terminal", {}, Selection::Primary});
    EXPECT_THAT(source.reads(), IsEmpty());
    EXPECT_THAT(log.lines(),
                ElementsAre("[ClipboardMonitor] A mouse selection was not recorded: recording "
                            "is paused"));
}

TEST_F(ClipboardMonitorTest, TextArrivingThroughBothSelectionsAtOnceIsOneCopy) {
    setRecordsPrimarySelection(settings, true);
    const QByteArray png = encodedPng(filledImage(4, 3));
    testing::LogCapture log;
    // Selected, then copied with Ctrl+C; copied, then the selection settled.
    source.selectText("selected then copied");
    // Arrives right after the same text was selected, so it is taken as the same act and not
    // counted again. The next pair does the same in the other order, and each pair gives its own
    // log line.
    copyText("selected then copied");
    copyText("copied then selected");
    source.selectText("copied then selected");
    // The same selection twice is a repeat like any other.
    source.selectText("selected twice");
    // Both came through the mouse selection, so this is a real repeat and the count goes to 2.
    source.selectText("selected twice");
    // Something else came between them.
    source.selectText("selected, an image, copied");
    // The image becomes the latest arrival. The text copied after it is no longer the one just
    // selected and raises the count to 2.
    copy({{{"image/png", png}}});
    copyText("selected, an image, copied");
    settle();

    std::map<std::string, int> counts;
    for (const ClipboardItem& item : entries())
        counts[item.content] = item.copyCount;
    EXPECT_EQ(counts["selected then copied"], 1);
    EXPECT_EQ(counts["copied then selected"], 1);
    EXPECT_EQ(counts["selected twice"], 2);
    EXPECT_EQ(counts["selected, an image, copied"], 2);
    EXPECT_THAT(log.lines(),
                ElementsAre("[ClipboardMonitor] A copy was not recorded again: the same text was "
                            "just selected with the mouse",
                            "[ClipboardMonitor] A mouse selection was not recorded again: the "
                            "same text was just copied"));
}

TEST_F(ClipboardMonitorTest, ACopyReportedThroughBothClipboardsOfTheSessionIsOneCopy) {
    const QByteArray png = encodedPng(filledImage(4, 3));
    // The offers differ in nothing but channel and targets; the same source throughout keeps the
    // application from deciding the outcome.
    const auto through = [](ClipboardChannel channel, Targets targets) {
        return Offer{std::move(targets), "Text Editor", {}, Selection::Clipboard, channel};
    };
    testing::LogCapture log;
    // An X11 copy while an X11 window has the focus: XWayland's clipboard, then data control.
    copy(through(ClipboardChannel::XWayland, {{"UTF8_STRING", "through both"}}));
    copy(through(ClipboardChannel::Main, {{utf8Text, "through both"}}));
    copy(through(ClipboardChannel::XWayland, {{"image/png", png}}));
    copy(through(ClipboardChannel::Main, {{"image/png", png}}));
    // Copied again in the same application: a repeat like any other.
    copy(through(ClipboardChannel::Main, {{"image/png", png}}));
    // Both go through the same channel, so neither is an echo of the other and the count goes to
    // 2.
    copy(through(ClipboardChannel::XWayland, {{"UTF8_STRING", "copied twice in X11"}}));
    copy(through(ClipboardChannel::XWayland, {{"UTF8_STRING", "copied twice in X11"}}));

    std::map<std::string, int> counts;
    // An image's content is the path of its file, so images are counted under a fixed name.
    for (const ClipboardItem& item : entries())
        counts[item.contentType == ContentType::Image ? "image" : item.content] = item.copyCount;
    // The image was offered three times: through XWayland, as its echo through the main channel,
    // and once more, which counts since the echo has been used up. That makes 2, while the text
    // with its single echo stays at 1.
    EXPECT_EQ(counts, (std::map<std::string, int>{
                          {"through both", 1}, {"image", 2}, {"copied twice in X11", 2}}));
    EXPECT_THAT(log.lines(), ElementsAre("[ClipboardMonitor] A copy was not recorded again: the "
                                         "other clipboard of the session just brought the same",
                                         "[ClipboardMonitor] A copy was not recorded again: the "
                                         "other clipboard of the session just brought the same"));
}

TEST_F(ClipboardMonitorTest, SourceIsTheOwnerWhereKnownElseTheActiveWindow) {
    copy({{{utf8Text, "from a terminal"}}, "Terminal"});
    // An empty name is an answer too: the owner is known to have none, so it is stored as it is
    // and the active window is not asked.
    copy({{{utf8Text, "from a script"}}, ""});
    copy({{{utf8Text, "from somewhere"}}, std::nullopt});
    // Newest first, so the three copies appear in the reverse of the order above, and the
    // terminal's is the last.
    const auto recorded = entries();
    ASSERT_THAT(recorded, SizeIs(3));
    EXPECT_EQ(recorded[2].sourceApp, "Terminal");
    EXPECT_EQ(recorded[1].sourceApp, "");
    EXPECT_EQ(recorded[0].sourceApp, "Active Window");
    // Only the copy without any answer about its owner led to a lookup.
    EXPECT_EQ(frontmost.lookups(), 1);
}

TEST_F(ClipboardMonitorTest, ABurstIsStoredInCopyOrderAndARepeatRaisesTheCopyCount) {
    // Nothing waits between the offers, so they can pile up at the worker; their order must still
    // be that of the copies.
    for (int i = 0; i < 30; ++i)
        source.offerText("copy " + std::to_string(i));
    copyText("copy 3");
    const auto recorded = entries();
    // There were 31 copies but only 30 different texts, as the repeat joins its earlier entry.
    ASSERT_THAT(recorded, SizeIs(30));
    // Newest first, in copy order within the second: the repeat, then the burst backwards.
    EXPECT_EQ(recorded[0].content, "copy 3");
    EXPECT_EQ(recorded[0].copyCount, 2);
    std::vector<std::string> rest;
    for (std::size_t i = 1; i < recorded.size(); ++i)
        rest.push_back(recorded[i].content);
    std::vector<std::string> burst;
    // The expected rest is the burst from 29 down to 0 without 3, which has moved to the top.
    for (int i = 29; i >= 0; --i) {
        if (i != 3)
            burst.push_back("copy " + std::to_string(i));
    }
    EXPECT_EQ(rest, burst);
}

TEST_F(ClipboardMonitorTest, AnOwnerThatStopsAnsweringRecordsNothingAndTheNextCopyIsRecorded) {
    // The last list names the targets that get no answer. The text is still asked for after the
    // image, yet nothing of this offer may be recorded, not even the caption.
    copy({{{"image/png", encodedPng(filledImage(4, 3))}, {utf8Text, "caption"}},
          "Hung",
          {"image/png"}});
    EXPECT_THAT(source.reads(), ElementsAre("image/png", "text/plain;charset=utf-8"));
    copyText("next");
    const auto recorded = entries();
    ASSERT_THAT(recorded, SizeIs(1));
    EXPECT_EQ(recorded[0].content, "next");
}

TEST_F(ClipboardMonitorTest, ImageIsStoredAsTwoFilesNamedByItsHash) {
    const QImage picture = filledImage(800, 200);
    copy({{{"image/png", encodedPng(picture)}}});
    // The same picture again leads to the same hash, so it raises the count and makes no second
    // entry.
    copy({{{"image/png", encodedPng(picture)}}});
    const auto recorded = entries();
    ASSERT_THAT(recorded, SizeIs(1));
    const ClipboardItem& item = recorded[0];
    EXPECT_EQ(item.contentType, ContentType::Image);
    EXPECT_EQ(item.copyCount, 2);
    EXPECT_EQ(item.preview, "Image 800\u00D7200");
    // The hash is taken from the picture and not from the PNG's bytes, and it names both files.
    EXPECT_EQ(item.contentHash, CaptureProcessing::imageHash(picture));
    EXPECT_EQ(item.content, store.imagesDir() + "/" + item.contentHash + ".png");
    EXPECT_EQ(item.thumbnailPath, store.thumbnailsDir() + "/" + item.contentHash + ".png");
    EXPECT_EQ(QImage(QString::fromStdString(item.content)).size(), QSize(800, 200));
    // The thumbnail is scaled by 360 / 800 = 0.45, which turns 200 into 90 and keeps the
    // proportions.
    EXPECT_EQ(QImage(QString::fromStdString(*item.thumbnailPath)).size(), QSize(360, 90));
}

TEST_F(ClipboardMonitorTest, SvgIsRenderedAtItsNaturalSizeWithinABound) {
    copy({{{"image/svg+xml", svg(300, 150)}}});
    // The longer side is brought down to 4096, a factor of 0.04096. The height of 10 would become
    // 0.4 and is kept at one pixel, so that there is still a picture.
    copy({{{"image/svg+xml", svg(100000, 10)}}});
    copy({{{"image/svg+xml", "<svg broken"}}});
    const auto recorded = entries();
    // The broken SVG offers no text to fall back on and leaves no entry, so only two of the three
    // copies are found.
    ASSERT_THAT(recorded, SizeIs(2));
    EXPECT_EQ(recorded[1].preview, "Image 300\u00D7150");
    // The pixel in the middle shows that the drawing was really rendered; the right size alone
    // could belong to a blank picture.
    EXPECT_EQ(QImage(QString::fromStdString(recorded[1].content)).pixelColor(150, 75),
              QColor("teal"));
    EXPECT_EQ(recorded[0].preview, "Image 4096\u00D71");
}

// A regular file where one of the image folders belongs: an image+text copy is recorded as its
// text, an image-only copy records nothing, the user is told once, and no picture file is left.
void ClipboardMonitorTest::expectImageFallsThroughToText(const std::string& blocked,
                                                         const std::string& firstLine) {
    // Takes the folder away and puts a file in its place, which also stops the program from simply
    // making the folder again. The fixture has waited for the store to open, so nothing recreates
    // it in between.
    std::filesystem::remove_all(blocked);
    std::ofstream(blocked) << "in the way";
    testing::LogCapture log;
    copy({{{"image/png", encodedPng(filledImage(8, 8))}, {utf8Text, "the picture's caption"}}});
    // Another colour gives another hash, so this copy has to be saved anew and fails by itself,
    // this time without a text to fall back on.
    copy({{{"image/png", encodedPng(filledImage(8, 8, Qt::red))}}});

    const auto recorded = entries();
    ASSERT_THAT(recorded, SizeIs(1));
    EXPECT_EQ(recorded[0].contentType, ContentType::Text);
    EXPECT_EQ(recorded[0].content, "the picture's caption");
    // Only the caption was stored; the copy without text must not be announced.
    EXPECT_EQ(newItems, 1);
    ASSERT_THAT(log.lines(), Not(IsEmpty()));
    EXPECT_EQ(log.lines()[0], firstLine);
    EXPECT_EQ(log.count("[ClipboardStore] ERROR: Copies are not being saved: it is not a folder"),
              1);
    // The cause is logged for each of the two copies that failed, while the message that copies
    // are not being saved comes just once.
    EXPECT_EQ(log.count(firstLine), 2);
    // The blocked path is a file now and is passed over by the first test. In the other folder no
    // picture may remain that was written before its counterpart failed.
    for (const std::string& folder : {store.imagesDir(), store.thumbnailsDir()})
        EXPECT_TRUE(!std::filesystem::is_directory(folder) || std::filesystem::is_empty(folder))
            << folder;
}

TEST_F(ClipboardMonitorTest, ImageThatCannotBeSavedFallsThroughToText) {
    // Without the folder for the pictures the copy already fails at making it, which is the first
    // line expected.
    expectImageFallsThroughToText(store.imagesDir(), "[ImageStorage] ERROR: Cannot create " +
                                                         store.imagesDir() +
                                                         ": it is not a folder");
}

TEST_F(ClipboardMonitorTest, ImageWhoseThumbnailCannotBeSavedFallsThroughToText) {
    // Here the pictures' folder is intact and the failure comes from the thumbnail, hence the
    // other first line.
    expectImageFallsThroughToText(store.thumbnailsDir(),
                                  "[ImageStorage] ERROR: Failed to write thumbnail: " +
                                      store.thumbnailsDir() + ": it is not a folder");
}

TEST_F(ClipboardMonitorTest, MalformedTextIsRecordedWithoutHarm) {
    // Bytes that never occur in UTF-8, a NUL in the middle and a character cut off after two of
    // its three bytes. The length of 10 keeps what follows the NUL.
    for (const QByteArray& text :
         {QByteArray("bad \xff\xfe bytes"), QByteArray("nul\0inside", 10), QByteArray("\xe2\x82")})
        copy({{{utf8Text, text}}});
    // Three separate entries show that the malformed parts neither made a copy vanish nor made two
    // of them the same.
    EXPECT_THAT(entries(), SizeIs(3));
    EXPECT_EQ(newItems, 3);
}

TEST(ClipboardMonitorInterval, ClampedIntervalFollowsTheStoredValue) {
    // Zero, negative values and NaN are no usable interval and give the default of 0.5. Everything
    // else is kept between 0.1 and 5 seconds, so 0.05 becomes 0.1 and 1e300 becomes 5.
    const std::vector<std::pair<double, double>> cases = {
        {0, 0.5}, {-3, 0.5}, {-0.01, 0.5}, {0.05, 0.1}, {0.1, 0.1},   {0.25, 0.25},
        {2, 2},   {5, 5},    {5.01, 5},    {10, 5},     {1e300, 5.0}, {std::nan(""), 0.5},
    };
    for (const auto& [stored, effective] : cases)
        EXPECT_DOUBLE_EQ(ClipboardMonitor::clampedInterval(stored), effective) << stored;
}

// A source that cannot report changes is asked to look on the polling timer.
class ClipboardMonitorPollingTest : public ::testing::Test {
protected:
    ClipboardMonitorPollingTest() {
        settings.registerDefaults({{Preferences::clipboardPollingInterval, 0.5}});
    }
    // The timer is found as a child of the monitor; null means that none is running.
    QTimer* pollingTimer() { return monitor.findChild<QTimer*>(); }

    QTemporaryDir base;
    testing::InMemorySettingsStore settings;
    testing::FakeClock clock;
    testing::FakeClipboardSource source{false};
    testing::FakeFrontmostApplication frontmost;
    CaptureWorker worker{base.path().toStdString(), settings, clock};
    ClipboardMonitor monitor{source, worker, frontmost, settings};
};

TEST_F(ClipboardMonitorPollingTest, AChangeReportingSourceRunsNoTimer) {
    testing::FakeClipboardSource reporting;
    ClipboardMonitor changeDriven(reporting, worker, frontmost, settings);
    changeDriven.start();
    EXPECT_TRUE(reporting.isStarted());
    EXPECT_FALSE(changeDriven.isPolling());
    // A change of the interval must not bring a timer to life for a source that reports by itself.
    settings.setDouble(Preferences::clipboardPollingInterval, 2);
    EXPECT_EQ(changeDriven.findChild<QTimer*>(), nullptr);
}

TEST_F(ClipboardMonitorPollingTest, StartSchedulesTheEffectiveInterval) {
    for (const auto& [stored, milliseconds] :
         std::vector<std::pair<double, int>>{{0, 500}, {-3, 500}, {0.05, 100}, {10, 5000}}) {
        settings.setDouble(Preferences::clipboardPollingInterval, stored);
        ClipboardMonitor fresh(source, worker, frontmost, settings);
        // Creating the monitor is not enough; the timer appears with start.
        EXPECT_EQ(fresh.findChild<QTimer*>(), nullptr);
        fresh.start();
        QTimer* timer = fresh.findChild<QTimer*>();
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), milliseconds) << stored;
    }
    // Without a stored value the registered default of 0.5 applies, hence 500 milliseconds.
    settings.removeObject(Preferences::clipboardPollingInterval);
    ClipboardMonitor unset(source, worker, frontmost, settings);
    unset.start();
    EXPECT_EQ(unset.findChild<QTimer*>()->interval(), 500);
}

TEST_F(ClipboardMonitorPollingTest, IntervalChangesRescheduleAndOtherChangesDoNot) {
    monitor.start();
    // A QPointer turns null when its timer is deleted, so the old timer can be asked about later
    // whether it is already gone or only stopped.
    QPointer<QTimer> first = pollingTimer();
    ASSERT_NE(first, nullptr);

    settings.setInteger(Preferences::maxItemCountKey, 20);
    // The value is the one already in effect, and the setting before it has nothing to do with
    // polling, so the same timer has to go on.
    settings.setDouble(Preferences::clipboardPollingInterval, 0.5);
    EXPECT_EQ(pollingTimer(), first.data());

    settings.setDouble(Preferences::clipboardPollingInterval, 1);
    QPointer<QTimer> second = pollingTimer();
    ASSERT_NE(second, nullptr);
    // A new interval means a new timer. The first may still exist at this point, but then it has
    // to be inactive, or both would tick.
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
    // What counts is the interval after clamping: 7 and 9 both become 5 seconds, so replacing the
    // timer would only delay its next tick.
    settings.setDouble(Preferences::clipboardPollingInterval, 9);
    EXPECT_EQ(pollingTimer(), atFive);
    EXPECT_EQ(atFive->interval(), 5000);
}

TEST_F(ClipboardMonitorPollingTest, StopEndsPollingTheSubscriptionAndTheSource) {
    monitor.start();
    monitor.stop();
    // Stopping a second time must do no harm.
    monitor.stop();
    EXPECT_EQ(pollingTimer(), nullptr);
    EXPECT_FALSE(source.isStarted());
    // The monitor no longer listens to the settings, otherwise this change would start a new timer
    // after the stop.
    settings.setDouble(Preferences::clipboardPollingInterval, 2);
    EXPECT_EQ(pollingTimer(), nullptr);
}

TEST_F(ClipboardMonitorPollingTest, RunningTimerRecordsTheNewestCopy) {
    // The shortest interval allowed, set before the start, keeps the wait for the first tick
    // short.
    settings.setDouble(Preferences::clipboardPollingInterval, 0.1);
    ClipboardStore store(base.path().toStdString(), settings, clock);
    monitor.start();
    // No event loop turns between the two offers, so no tick can fall between them. The source
    // cannot report changes, and the timer finds only the newest contents.
    source.offerText("overtaken before the tick");
    source.offerText("picked up by the timer");
    const QDeadlineTimer deadline(10'000);
    // The tick needs this thread's event loop and the storing happens on the worker's thread, so
    // the loop turns the one and watches the database for the other.
    while (store.fetchRecent(std::nullopt, 10).empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const auto recorded = store.fetchRecent(std::nullopt, 10);
    ASSERT_THAT(recorded, SizeIs(1));
    EXPECT_EQ(recorded[0].content, "picked up by the timer");
    EXPECT_GE(source.checks(), 1);
}

} // namespace
} // namespace snipwell
