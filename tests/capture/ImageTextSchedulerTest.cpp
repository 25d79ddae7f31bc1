// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ImageTextScheduler.h"
#include "fakes/FakeClock.h"
#include "fakes/InMemorySettingsStore.h"
#include "store/ClipboardStore.h"
#include "support/LogCapture.h"
#include "support/TextImages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>

using namespace snipwell;

namespace {

// A reader that acts on the image's name: "hang" sleeps, "crash" kills itself, "fail" fails like
// the real one on a broken file; any other prints a line naming the image. Each run is noted in
// runs.log beside it; while a file hold-NAME lies there, the image NAME hangs too.
constexpr const char* fakeReader = R"(#!/bin/sh
image="$3"
name=$(basename "$image" .png)
folder=$(dirname "$0")
echo "$name" >> "$folder/runs.log"
[ -e "$folder/hold-$name" ] && exec sleep 60
case "$name" in
    *hang*) exec sleep 60 ;;
    *crash*) kill -SEGV $$ ;;
    *fail*) echo "snipwell-read-text: cannot read the image $image" >&2; exit 2 ;;
    *blank*) exit 1 ;;
esac
printf '  words of %s\n\n会 议 %s  \n' "$name" "$name"
)";

// Each test runs a real ImageTextScheduler on a ClipboardStore in a temporary directory, mostly
// with the script above as the reader. copyImage puts a picture file and its entry in place,
// startScheduler builds the scheduler on the store's database file and ties its callbacks to the
// counters done and idle, and waitForIdle runs the Qt event loop, which nothing else here would
// do. A test then checks the outcome from three sides: the counters, what found gets from the
// store, and the order of reader runs in runs.log.
class ImageTextSchedulerTest : public ::testing::Test {
protected:
    // The script finds its own folder from $0, so runs.log and the hold files lie beside it in
    // folder. It is closed before a scheduler starts it, because Linux does not execute a file
    // that is still open for writing.
    ImageTextSchedulerTest() {
        QFile script(folder.filePath("reader.sh"));
        script.open(QIODevice::WriteOnly);
        script.write(fakeReader);
        script.close();
        // A file made by QFile is not executable, and the script is started as a program through
        // its #! line.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    std::string imagePath(const std::string& name) const {
        return store.imagesDir() + "/" + name + ".png";
    }

    // An image entry, its file a small picture, copied a second after the one before.
    void copyImage(const std::string& name, const QImage& image = QImage()) {
        QImage picture = image;
        // A null image stands for any picture: a white one of the size named in the entry's label.
        // The label stays the same when a caller passes a picture of another size.
        if (picture.isNull()) {
            picture = QImage(200, 100, QImage::Format_RGB32);
            picture.fill(Qt::white);
        }
        // On failure this leaves copyImage before an entry without a file is inserted, but the
        // calling test goes on.
        ASSERT_TRUE(picture.save(QString::fromStdString(imagePath(name)), "PNG"));
        // Three copies are made at 1'700'000'001, ...002 and ...003, which gives the entries
        // distinct times for the tests that expect newest first.
        clock.set(clock.now() + 1);
        // The path serves as the entry's content, which found returns later. The hash comes from
        // the name, so white pictures with equal pixels still get different hashes.
        store.insertOrUpdateImage(imagePath(name), imagePath(name), "hash-" + name, "Image 200×100",
                                  "GIMP");
    }

    // An empty reader means the script. The caller owns the scheduler, so a test can end it at the
    // close of a block and start another on the same history, as a restart of the program would.
    std::unique_ptr<ImageTextScheduler>
    startScheduler(QString reader = {},
                   std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
        auto scheduler = std::make_unique<ImageTextScheduler>(
            store.databaseFile(),
            ImageTextOptions{reader.isEmpty() ? folder.filePath("reader.sh") : reader,
                             "chi_sim+eng", deadline, std::chrono::milliseconds(20)});
        // The callbacks write to the fixture, which outlives the schedulers because those are
        // locals of the test bodies.
        scheduler->onImageDone = [this](std::int64_t) { ++done; };
        scheduler->onIdle = [this] { ++idle; };
        return scheduler;
    }

    // Polls until the scheduler reports that it stopped with nothing to do.
    bool waitForIdle() {
        // Only a report that comes after this point counts, so a second wait is not satisfied by
        // the first one's report. Start the work, then wait, without running the event loop in
        // between.
        const int before = idle;
        // Long: a reader at idle priority waits while the machine is busy.
        const QDeadlineTimer deadline(240'000);
        // Without WaitForMoreEvents this returns as soon as no event is pending; the 50 ms only
        // cap one round, so the deadline is checked often.
        while (idle == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return idle > before;
    }

    // Gives the content of at most 100 matching entries, which for an image is its file path.
    std::vector<std::string> found(const std::string& query) const {
        std::vector<std::string> paths;
        for (const ClipboardItem& item : store.fetchRecent(query, 100))
            paths.push_back(item.content);
        return paths;
    }

    // One name per started reader, in order of start, even if it never finished. No log file means
    // that no reader ran, and the newline after the last name adds no empty entry.
    QStringList runs() const {
        QFile log(folder.filePath("runs.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir folder;
    // Members are built in this order and destroyed in reverse: store uses base, settings and
    // clock, so it must stay below them, and it is gone before base removes the directory.
    QTemporaryDir base;
    snipwell::testing::InMemorySettingsStore settings;
    snipwell::testing::FakeClock clock{1'700'000'000.0};
    ClipboardStore store{base.path().toStdString(), settings, clock};
    int done = 0;
    int idle = 0;
};

} // namespace

// Through the real reader: what an image shows is found by a word of each language, and an
// image without text stores nothing.
TEST_F(ImageTextSchedulerTest, ACopiedImageIsFoundByAWordOfItsEnglishAndChineseText) {
    copyImage("blank");
    copyImage("screenshot",
              snipwell::testing::imageOfLines(
                  {"Build failed: cannot open config.yaml", "会议纪要：下周一讨论预算"}));
    const auto scheduler = startScheduler(SNIPWELL_READ_TEXT_PROGRAM);
    scheduler->setEnabled(true);
    ASSERT_TRUE(waitForIdle());
    // The image without text counts as done too.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(found("config.yaml"), (std::vector<std::string>{imagePath("screenshot")}));
    EXPECT_EQ(found("会议纪要"), (std::vector<std::string>{imagePath("screenshot")}));
    EXPECT_EQ(found("讨论预算"), (std::vector<std::string>{imagePath("screenshot")}));
    // Without a query both entries come back, and the text must be empty for the blank one and for
    // no other.
    for (const ClipboardItem& item : store.fetchRecent(std::nullopt, 100))
        EXPECT_EQ(item.imageText.empty(), item.content == imagePath("blank"));
}

TEST_F(ImageTextSchedulerTest, AnOlderHistorysImagesAreReadNewestFirstAndGoOnAfterARestart) {
    for (const char* name : {"first", "second", "third"})
        copyImage(name);
    // An empty file is enough, since the script only tests that it exists. The reader of "second"
    // writes its log line first and then sleeps, so the test can see that it started.
    QFile(folder.filePath("hold-second")).open(QIODevice::WriteOnly);
    {
        const auto scheduler = startScheduler();
        scheduler->setEnabled(true);
        const QDeadlineTimer deadline(20'000);
        // The scheduler is not idle while a reader hangs, so this waits for the second log line
        // instead of waitForIdle.
        while (runs().size() < 2 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The program ends while the second image is read.
    }
    EXPECT_EQ(runs(), QStringList({"third", "second"}));
    EXPECT_EQ(found("words of third"), (std::vector<std::string>{imagePath("third")}));
    EXPECT_TRUE(found("words of second").empty());

    QFile::remove(folder.filePath("hold-second"));
    const auto scheduler = startScheduler();
    scheduler->setEnabled(true);
    ASSERT_TRUE(waitForIdle());
    // "second" appears twice because its first run was cut off before a text was stored; "third"
    // had its text and is not read again.
    EXPECT_EQ(runs(), QStringList({"third", "second", "second", "first"}));
    EXPECT_EQ(found("words of second"), (std::vector<std::string>{imagePath("second")}));
    // Stored as the reader's lines are cleaned: trimmed, no empty ones, no CJK spaces.
    EXPECT_EQ(store.fetchRecent("words of first", 1).at(0).imageText, "words of first\n会议 first");
    // A new copy wakes it.
    copyImage("fourth");
    scheduler->wake();
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(found("会议 fourth"), (std::vector<std::string>{imagePath("fourth")}));
}

// While the scheduler is off, a wake still ends in an idle report, which both waits rely on. The
// missing runs.log shows that no reader was started.
TEST_F(ImageTextSchedulerTest, OffReadsNothing) {
    copyImage("one");
    const auto scheduler = startScheduler();
    scheduler->wake();
    ASSERT_TRUE(waitForIdle());
    copyImage("two");
    scheduler->wake();
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(runs().isEmpty());
    EXPECT_TRUE(found("words of").empty());
    // Turned on, it reads what waited.
    scheduler->setEnabled(true);
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(runs(), QStringList({"two", "one"}));
}

TEST_F(ImageTextSchedulerTest, AReaderThatHangsCrashesOrFailsIsSkippedOnceWithItsLogLine) {
    // Reading goes newest first, so "hang" is image 4 and comes first, and "fine" is image 1 and
    // comes last. Its text is found only if the scheduler went on after each of the three
    // failures.
    for (const char* name : {"fine", "fail", "crash", "hang"})
        copyImage(name);
    snipwell::testing::LogCapture logs;
    {
        // Far shorter than the script's sleep of 60 s, so the deadline ends that run; the log
        // names it as 1.5 s.
        const auto scheduler = startScheduler({}, std::chrono::milliseconds(1500));
        scheduler->setEnabled(true);
        ASSERT_TRUE(waitForIdle());
        // Skipped images count as done, like the one that was read.
        EXPECT_EQ(done, 4);
    }
    const std::string folder = store.imagesDir();
    EXPECT_EQ(logs.lines(),
              (std::vector<std::string>{
                  "[ImageText] Reading the text of image 4 took longer than 1.5 s; it is skipped",
                  "[ImageText] The reader crashed on image 3; it is skipped",
                  "[ImageText] The reader failed on image 2 (exit 2: snipwell-read-text: cannot "
                  "read the image " +
                      folder + "/fail.png); it is skipped",
              }));
    EXPECT_EQ(found("words of fine"), (std::vector<std::string>{imagePath("fine")}));
    // Never tried again, after a restart either.
    const auto again = startScheduler();
    again->setEnabled(true);
    ASSERT_TRUE(waitForIdle());
    // Still four runs: the second scheduler started no reader.
    EXPECT_EQ(runs(), QStringList({"hang", "crash", "fail", "fine"}));
}

TEST_F(ImageTextSchedulerTest, AHistoryThatTakesNoTextIsTriedAFewTimesThenAtEachNewCopyOnly) {
    copyImage("one");
    // Changes the database over a connection of its own. A trigger is part of the schema in the
    // file, so it applies to the other connections as well.
    const auto refuse = [this](const char* sql) {
        sqlite3* db = nullptr;
        sqlite3_open(store.databaseFile().c_str(), &db);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    // The reader itself succeeds here; only the update that would store its result is aborted.
    refuse("CREATE TRIGGER refuse BEFORE UPDATE OF image_text_state ON clipboard_items BEGIN "
           "SELECT RAISE(ABORT, 'refused'); END");
    snipwell::testing::LogCapture logs;
    const auto scheduler = startScheduler();
    scheduler->setEnabled(true);
    ASSERT_TRUE(waitForIdle());
    // Three runs for one image, each with its own log line, and then the scheduler reports idle
    // instead of trying forever.
    EXPECT_EQ(runs(), QStringList({"one", "one", "one"}));
    EXPECT_EQ(logs.lines(), std::vector<std::string>(
                                3, "[ClipboardStore] ERROR: Storing the text of an image failed: "
                                   "refused"));
    refuse("DROP TRIGGER refuse");
    scheduler->wake();
    ASSERT_TRUE(waitForIdle());
    // The counter runs over the whole test, so 1 also shows that the three refused attempts were
    // not counted as done.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(found("words of one"), (std::vector<std::string>{imagePath("one")}));
}

TEST_F(ImageTextSchedulerTest, AReaderThatCannotRunIsLoggedAndLeavesTheImagesUnread) {
    copyImage("one");
    snipwell::testing::LogCapture logs;
    const auto scheduler = startScheduler(folder.filePath("missing-reader"));
    scheduler->setEnabled(true);
    ASSERT_TRUE(waitForIdle());
    ASSERT_EQ(logs.lines().size(), 1u);
    // rfind from position 0 compares only the start of the line, because the system's reason after
    // the colon can differ.
    EXPECT_EQ(logs.lines()[0].rfind("[ImageText] ERROR: The reader " +
                                        folder.filePath("missing-reader").toStdString() +
                                        " cannot be started: ",
                                    0),
              0u)
        << logs.lines()[0];
    // Unlike a reader that crashes or fails on an image, one that cannot start does not use the
    // image up.
    EXPECT_EQ(done, 0);
}

TEST(ImageTextSupportTest, NeedsTheReaderAndTheDataOfEveryLanguage) {
    QTemporaryDir data;
    // An empty file will do, so the check looks for the language file and not at its content.
    QFile(data.filePath("eng.traineddata")).open(QIODevice::WriteOnly);
    const QString reader = SNIPWELL_READ_TEXT_PROGRAM;
    EXPECT_EQ(imageTextSupport({reader, "eng"}, data.path()), ImageTextSupport::Available);
    // One missing language of the two is enough to refuse: eng is there, chi_sim is not.
    EXPECT_EQ(imageTextSupport({reader, "chi_sim+eng"}, data.path()),
              ImageTextSupport::NoLanguageData);
    // This file exists but is not executable, so it does not pass as a reader; the path in the
    // next case does not exist at all.
    EXPECT_EQ(imageTextSupport({data.filePath("eng.traineddata"), "eng"}, data.path()),
              ImageTextSupport::NoReader);
    EXPECT_EQ(imageTextSupport({data.filePath("none"), "eng"}, data.path()),
              ImageTextSupport::NoReader);
}
