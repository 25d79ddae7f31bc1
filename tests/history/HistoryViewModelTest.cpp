// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeldCounts.h"
#include "HistoryFixture.h"

#include "fakes/FakeFrontmostApplication.h"
#include "store/HistoryReader.h"
#include "store/ImageTexts.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>

namespace snipwell::testing {
namespace {

using ::testing::ElementsAre;
using ViewModelTest = HistoryFixture;

// The threads that prepare a count of rows, on any connection opened while it lives.
class CountingThreads {
public:
    CountingThreads() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(watch)); }
    ~CountingThreads() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(watch)); }
    CountingThreads(const CountingThreads&) = delete;
    CountingThreads& operator=(const CountingThreads&) = delete;
    static std::vector<std::thread::id> seen() {
        const std::lock_guard lock(mutex);
        return threads;
    }

private:
    static int watch(sqlite3* db, char**, const void*) {
        sqlite3_set_authorizer(db, authorize, nullptr);
        return SQLITE_OK;
    }
    static int authorize(void*, int action, const char*, const char* name, const char*,
                         const char*) {
        if (action == SQLITE_FUNCTION && name && std::string(name) == "count") {
            const std::lock_guard lock(mutex);
            threads.push_back(std::this_thread::get_id());
        }
        return SQLITE_OK;
    }
    static inline std::mutex mutex;
    static inline std::vector<std::thread::id> threads;
};

TEST_F(ViewModelTest, RefreshSelectsTheSecondEntryOrTheOnlyOne) {
    viewModel->refresh();
    EXPECT_TRUE(viewModel->items().empty());
    EXPECT_EQ(viewModel->selectedItemId(), std::nullopt);

    addText("A");
    viewModel->refresh();
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("A").id);

    // A is selected at this point and stays listed, yet the next refresh selects B: a refresh
    // applies the rule anew and does not hold on to the earlier selection.
    addText("B");
    addText("C");
    viewModel->refresh();
    EXPECT_THAT(contents(), ElementsAre("C", "B", "A"));
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("B").id);
}

TEST_F(ViewModelTest, SearchSelectsTheFirstMatchAndAnEmptyTextFallsBackToTheRule) {
    addText("apple pie");
    addText("banana");
    addText("Apple juice");
    QSignalSpy itemsSpy(viewModel.get(), &HistoryViewModel::itemsChanged);

    viewModel->setSearchText("apple");
    EXPECT_THAT(contents(), ElementsAre("Apple juice", "apple pie"));
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("Apple juice").id);
    EXPECT_EQ(itemsSpy.count(), 1);

    viewModel->setSearchText("cherry");
    EXPECT_TRUE(viewModel->items().empty());
    EXPECT_EQ(viewModel->selectedItemId(), std::nullopt);

    viewModel->setSearchText("");
    EXPECT_EQ(viewModel->items().size(), 3u);
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("banana").id);

    // Blank text lists the recent entries but, not being empty, selects the first.
    viewModel->setSearchText("   ");
    EXPECT_EQ(viewModel->items().size(), 3u);
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("Apple juice").id);
}

TEST_F(ViewModelTest, RefreshKeepsToTheMatchesOfTheSearchText) {
    addText("one");
    addText("two");
    viewModel->setSearchText("on");
    addText("another one");
    viewModel->refresh();
    EXPECT_EQ(viewModel->searchText(), "on");
    EXPECT_EQ(contents(), (std::vector<std::string>{"another one", "one"}));
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("another one").id) << "the first match";

    viewModel->setSearchText("");
    viewModel->refresh();
    EXPECT_EQ(contents(), (std::vector<std::string>{"another one", "two", "one"}));
}

TEST_F(ViewModelTest, MovesStopAtBothEndsWithoutWrapping) {
    // Nothing has been recorded yet; a move in an empty list must leave the selection empty.
    viewModel->moveDown();
    EXPECT_EQ(viewModel->selectedItemId(), std::nullopt);

    addText("A");
    addText("B");
    addText("C");
    viewModel->refresh();
    // Drops the selection of B that the refresh made, so that the move starts from nothing.
    viewModel->setSelectedItemId(std::nullopt);
    viewModel->moveUp();
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("C").id) << "nothing selected: the first";

    // The list is C, B, A. C is at the top, so this move stays there; two moves down reach A by
    // way of B, and a third stays on A.
    viewModel->moveUp();
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("C").id);
    viewModel->moveDown();
    viewModel->moveDown();
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("A").id);
    viewModel->moveDown();
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("A").id);
    viewModel->moveUp();
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("B").id);

    // An id no longer listed changes nothing.
    viewModel->setSelectedItemId(9999);
    viewModel->moveDown();
    // The unknown id stays selected. This differs from an empty selection, from which a move goes
    // to the first entry.
    EXPECT_EQ(viewModel->selectedItemId(), 9999);
}

TEST_F(ViewModelTest, DeleteRemovesTheEntryAndSelectsItsNeighbour) {
    for (const char* text : {"A", "B", "C", "D"})
        addText(text);
    viewModel->refresh();
    ASSERT_EQ(viewModel->selectedItemId(), itemNamed("C").id);
    viewModel->deleteSelected();
    EXPECT_THAT(contents(), ElementsAre("D", "B", "A"));
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("B").id) << "the next older one";

    viewModel->setSelectedItemId(itemNamed("A").id);
    viewModel->deleteSelected();
    EXPECT_THAT(contents(), ElementsAre("D", "B"));
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("B").id) << "the last one: the newer one";
    EXPECT_EQ(store->fetchRecent(std::nullopt, 10).size(), 2u);

    // Under a search the remaining matches stay on show.
    addText("B2");
    viewModel->setSearchText("B");
    viewModel->deleteItem(itemNamed("B2").id);
    EXPECT_THAT(contents(), ElementsAre("B"));
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("B").id);
    viewModel->deleteSelected();
    EXPECT_TRUE(contents().empty());
    EXPECT_EQ(viewModel->selectedItemId(), std::nullopt);
    viewModel->deleteSelected();
    const auto left = store->fetchRecent(std::nullopt, 10);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().content, "D");
}

// A copy back raises the copy count once and records nothing new (the capture passes over the
// program's own offer: ClipboardMonitorTest).
TEST_F(ViewModelTest, CopyBackOfTextRaisesTheCopyCountOnce) {
    int dismissals = 0;
    viewModel->onDismiss = [&] { ++dismissals; };
    addText("first line\nsecond line");
    addText("newer");
    viewModel->refresh();
    // Taken by value, because the copy count from before the copy back is needed for the
    // comparison below.
    const ClipboardItem entry = itemNamed("first line\nsecond line");

    // Gives the copy back a later time than "newer" has, so the copied entry moves to the front of
    // the store's list.
    clock.advance(1);
    // Acts on the entry that the refresh selected, the second one, which is the text of two lines.
    viewModel->selectAndCopy();

    EXPECT_EQ(pasteboard.current().text, "first line\nsecond line");
    EXPECT_EQ(copyCountOf(entry.id), entry.copyCount + 1);
    EXPECT_EQ(store->fetchRecent(std::nullopt, 100).size(), 2u);
    EXPECT_EQ(store->fetchRecent(std::nullopt, 100).front().id, entry.id);
    EXPECT_EQ(dismissals, 1);
}

// Searches on their own thread: the list changes when the answer comes, and only the answer
// to the newest request is shown; answers to requests typed over are dropped.
TEST_F(ViewModelTest, BackgroundSearchShowsOnlyTheAnswerToTheNewestRequest) {
    addText("apple pie");
    addText("banana");
    addText("Apple juice");
    addText("apricot");
    viewModel->searchInBackground(store->databaseFile());
    std::vector<std::vector<std::string>> shown;
    QObject::connect(viewModel.get(), &HistoryViewModel::itemsChanged,
                     [&] { shown.push_back(contents()); });

    for (const char* typed : {"a", "ap", "app", "appl"}) {
        viewModel->setSearchText(typed);
    }
    EXPECT_TRUE(shown.empty()) << "the answer is not awaited";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 5000));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_THAT(shown.back(), ElementsAre("Apple juice", "apple pie"));
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("Apple juice").id);

    // An emptied field lists at once; the search typed before it is dropped when it answers.
    viewModel->setSearchText("banana");
    viewModel->setSearchText("");
    EXPECT_EQ(shown.back().size(), 4u);
    viewModel->setSearchText("pricot");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown.back() == std::vector<std::string>{"apricot"}; }, 5000));
    for (const auto& list : shown)
        EXPECT_NE(list, std::vector<std::string>{"banana"});
}

// A count of a large history reads a whole index: with searches in the background it is made
// on their thread too, and the window hears of it when it comes.
TEST_F(ViewModelTest, WithBackgroundSearchesTheEntriesAreCountedOffTheWindowsThread) {
    const CountingThreads counting;
    addText("A");
    addText("B");
    viewModel->searchInBackground(store->databaseFile());
    viewModel->refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewModel->keptCount() == 2; }, 5000));
    addText("C");
    viewModel->refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewModel->keptCount() == 3; }, 5000));

    const auto threads = CountingThreads::seen();
    EXPECT_FALSE(threads.empty());
    EXPECT_EQ(std::count(threads.begin(), threads.end(), std::this_thread::get_id()), 0);
}

// A search typed while the entries are counted is answered without waiting for the count,
// which still comes, right.
TEST_F(ViewModelTest, ASearchIsAnsweredWhileTheEntriesAreCounted) {
    addText("apple pie");
    addText("banana");
    HeldCounts counts;
    viewModel->searchInBackground(store->databaseFile());
    viewModel->refresh();
    ASSERT_TRUE(QTest::qWaitFor([] { return HeldCounts::holding(); }, 5000));

    viewModel->setSearchText("apple");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return contents() == std::vector<std::string>{"apple pie"}; }, 5000));
    EXPECT_TRUE(HeldCounts::holding()) << "answered while the count ran";
    counts.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewModel->keptCount() == 2; }, 5000));
}

// Keys typed after the text, before its answer comes, act on its matches, in the order typed:
// a fast typist's arrows and Return pick from what the text finds, not from the list before.
TEST_F(ViewModelTest, CommandsTypedBeforeTheAnswerActOnTheMatchesOfTheText) {
    for (const char* text : {"apple pie", "banana", "Apple juice", "cherry", "apricot", "date"})
        addText(text);
    viewModel->searchInBackground(store->databaseFile());
    viewModel->refresh();

    // Down, Down, Up, Down: the third match, newest first; copied back a second later.
    clock.advance(1);
    viewModel->setSearchText("ap");
    viewModel->moveDown();
    viewModel->moveDown();
    viewModel->moveUp();
    viewModel->moveDown();
    viewModel->selectAndCopy();
    EXPECT_EQ(pasteboard.current().text, std::nullopt) << "a copy from the list before the answer";
    ASSERT_TRUE(QTest::qWaitFor([&] { return pasteboard.current().text.has_value(); }, 5000));
    EXPECT_EQ(pasteboard.current().text, "apple pie");

    // A pin, a move, a delete and a copy by position, each on the list the one before left.
    // The matches, newest first: apple pie (copied back), date, apricot, Apple juice, banana.
    viewModel->setSearchText("a");
    viewModel->togglePinnedSelected();
    viewModel->moveDown();
    viewModel->deleteSelected();
    viewModel->copyItem(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pasteboard.current().text != "apple pie"; }, 5000));
    EXPECT_EQ(pasteboard.current().text, "apricot");
    EXPECT_EQ(store->pinnedCount(), 1);
    for (const auto& item : store->fetchRecent(std::nullopt, 100)) {
        EXPECT_NE(item.content, "date");
        EXPECT_EQ(item.pinned, item.content == "apple pie") << item.content;
    }

    // Once the window hides, the commands still waiting go with it.
    viewModel->setSearchText("cherry");
    viewModel->selectAndCopy();
    viewModel->dropWaitingCommands();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return contents() == std::vector<std::string>{"cherry"}; }, 5000));
    EXPECT_EQ(pasteboard.current().text, "apricot");

    // Without a search under way a command acts at once.
    viewModel->moveDown();
    viewModel->selectAndCopy();
    EXPECT_EQ(pasteboard.current().text, "cherry");
}

// The program's searches run in the background: an image's text read while a search is on show
// is searched again there, and the answer keeps the selection instead of choosing the first
// match as a typed search does. A search typed while the text comes is awaited as ever, and
// the reading follows its answer.
TEST_F(ViewModelTest, AnImageTextReadIsSearchedAgainInTheBackgroundKeepingTheSelection) {
    addImage(writePicture("shot.png"), "", "shot");
    addImage(writePicture("photo.png"), "", "photo");
    for (const char* text : {"report A", "report B", "report C"})
        addText(text);
    viewModel->searchInBackground(store->databaseFile());
    const auto readNextImage = [this](const std::string& text) {
        ImageTextQueue queue(store->databaseFile());
        const auto image = queue.nextUnread();
        ASSERT_TRUE(image && queue.storeText(image->id, text));
    };
    viewModel->setSearchText("report");
    ASSERT_TRUE(QTest::qWaitFor([&] { return contents().size() == 3; }, 5000));
    viewModel->moveDown();
    const std::int64_t selected = itemNamed("report B").id;
    ASSERT_EQ(viewModel->selectedItemId(), selected);

    readNextImage("quarterly report");
    viewModel->imageTextRead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contents().size() == 4; }, 5000));
    EXPECT_EQ(viewModel->selectedItemId(), selected);
    viewModel->moveDown();
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("report A").id) << "nothing is awaited";

    // The text comes while a typed search is awaited: its answer selects its first match, then
    // the reading keeps that selection.
    viewModel->setSearchText("rep");
    readNextImage("report of the photo");
    viewModel->imageTextRead();
    viewModel->moveDown();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contents().size() == 5; }, 5000));
    EXPECT_EQ(viewModel->selectedItemId(), viewModel->items().at(1).id);
}

// A long text is listed by its first part only; the copy back reads the whole of it.
// The model the program makes at start: it shows no history until the store's open has ended
// elsewhere, then reads it through a connection of its own; the user's changes go where they are
// posted, not to that connection.
TEST_F(ViewModelTest, AModelMadeBeforeTheHistoryIsOpenListsItOnceItsReaderComes) {
    const std::string longText = std::string(100'000, 'x') + " the end";
    addText(longText);
    addText("A");
    addText("B");
    viewModel = std::make_unique<HistoryViewModel>(pasteboard);
    int posted = 0;
    viewModel->changeInBackground(
        [this, &posted](HistoryViewModel::HistoryChange change, std::function<void()> done) {
            ++posted;
            change(*store);
            done();
        });
    QSignalSpy opened(viewModel.get(), &HistoryViewModel::historyOpened);
    viewModel->refresh();
    viewModel->setSearchText("A");
    EXPECT_FALSE(viewModel->isHistoryOpen());
    EXPECT_TRUE(viewModel->items().empty());
    EXPECT_EQ(viewModel->keptCount(), 0);

    viewModel->setSearchText("");
    viewModel->readFrom(std::make_unique<HistoryReader>(
        store->databaseFile(), ReaderAccess::KeepsCounts, std::chrono::milliseconds(0)));
    EXPECT_TRUE(viewModel->isHistoryOpen());
    EXPECT_EQ(opened.count(), 1);
    EXPECT_THAT(contents(), ElementsAre("B", "A", ::testing::StartsWith("xxx")));
    EXPECT_EQ(viewModel->keptCount(), 3);
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("A").id);

    // A long text is read whole through the reader; its copy count is posted.
    const std::int64_t longId = viewModel->items().at(2).id;
    viewModel->copyItem(2);
    EXPECT_EQ(pasteboard.current().text, longText);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(copyCountOf(longId), 2);

    viewModel->readFrom(std::make_unique<HistoryReader>(store->databaseFile()));
    EXPECT_EQ(opened.count(), 1) << "opened once";
}

TEST_F(ViewModelTest, CopyBackOfALongTextWritesTheWholeText) {
    const std::string longText = std::string(100'000, 'x') + " the end";
    addText(longText);
    addText("newer");
    viewModel->refresh();
    const ClipboardItem& entry = viewModel->items().at(1);
    ASSERT_FALSE(entry.hasFullContent);
    ASSERT_LT(entry.content.size(), longText.size());

    viewModel->selectAndCopy();
    EXPECT_EQ(pasteboard.current().text, longText);

    // Removed in the meantime: nothing is copied.
    const ClipboardItem listed = viewModel->items().at(1);
    store->deleteAll();
    LogCapture logs;
    pasteboard.setString("unchanged");
    viewModel->copyItem(listed);
    EXPECT_EQ(pasteboard.current().text, "unchanged");
    EXPECT_EQ(logs.lines(),
              std::vector<std::string>{"[HistoryViewModel] Entry is gone — nothing copied."});
}

TEST_F(ViewModelTest, CopyBackOfFilesKeepsOnlyThoseThatStillExist) {
    const std::string kept = writePicture("kept.png");
    const std::string folderPath = folder.path().toStdString();
    const std::string gone = folderPath + "/gone.txt";
    addFiles({kept, gone, folderPath});
    viewModel->refresh();
    int dismissals = 0;
    viewModel->onDismiss = [&] { ++dismissals; };
    const ClipboardItem entry = viewModel->items().front();

    viewModel->copyItem(0);

    // gone.txt was not created. The paths that are left keep their recorded order, and a folder
    // counts as existing just as a file does.
    EXPECT_THAT(pasteboard.current().filePaths, ElementsAre(kept, folderPath));
    // Three recorded paths, two of them written, are one entry and raise its count by one.
    EXPECT_EQ(copyCountOf(entry.id), entry.copyCount + 1);
    EXPECT_EQ(dismissals, 1);
}

TEST_F(ViewModelTest, AFileNameWithALineFeedIsCopiedBackAsThatOneFile) {
    namespace fs = std::filesystem;
    const std::string folderPath = folder.path().toStdString();
    const std::string secret = folderPath + "/secret.txt";
    // The line feed ends the name of a folder here. Split at it, the path would read as two, the
    // second being that of secret.txt, which does exist. The copy back has to keep it as one.
    const std::string evil = folderPath + "/evil\n" + secret;
    const std::string twoLines = folderPath + "/two\nlines.txt";
    // secret and twoLines become folders, since it is enough that they exist. For evil only the
    // parent folder is made, because the next step writes the file itself.
    for (const std::string& path : {secret, evil.substr(0, evil.rfind('/')), twoLines})
        fs::create_directories(path);
    std::ofstream(evil) << "the copied file";
    for (const std::string& path : {evil, twoLines}) {
        addFiles({path});
        viewModel->refresh();
        // The path was recorded last, so its entry is at position 0.
        viewModel->copyItem(0);
        EXPECT_THAT(pasteboard.current().filePaths, ElementsAre(path));
    }
}

TEST_F(ViewModelTest, MissingFilesOrPictureOnlyLogAndChangeNothing) {
    const std::string folderPath = folder.path().toStdString();
    const std::string picture = writePicture("picture.png");
    addFiles({folderPath + "/a.txt", folderPath + "/b.txt"});
    addImage(picture, writePicture("thumb.png"), "hash-1");
    // A file that exists but is no picture counts as missing.
    const std::string notPicture = folderPath + "/broken.png";
    QFile(QString::fromStdString(notPicture)).open(QIODevice::WriteOnly);
    addImage(notPicture, "", "hash-2");
    viewModel->refresh();
    QDir().remove(QString::fromStdString(picture));
    pasteboard.setString("untouched");
    const int writes = pasteboard.writes();
    int dismissals = 0;
    viewModel->onDismiss = [&] { ++dismissals; };

    LogCapture log;
    for (const auto& entry : std::vector<ClipboardItem>(viewModel->items()))
        viewModel->copyItem(entry);

    EXPECT_THAT(log.lines(), ElementsAre("[HistoryViewModel] Image file missing — nothing copied.",
                                         "[HistoryViewModel] Image file missing — nothing copied.",
                                         "[HistoryViewModel] All file paths are missing — nothing "
                                         "copied."));
    EXPECT_EQ(pasteboard.writes(), writes);
    EXPECT_EQ(pasteboard.current().text, "untouched");
    for (const auto& entry : viewModel->items())
        EXPECT_EQ(copyCountOf(entry.id), entry.copyCount);
    EXPECT_EQ(dismissals, 0);
}

TEST_F(ViewModelTest, CopyBackOfAnImageWritesTheFullPictureNotTheThumbnail) {
    // Two colours, so that a single pixel tells which of the pictures was written.
    const std::string full = writePicture("full.png", Qt::blue);
    const std::string thumb = writePicture("thumb.png", Qt::green);
    addImage(full, thumb, "hash");
    viewModel->refresh();

    viewModel->copyItem(0);

    ASSERT_TRUE(pasteboard.current().image.has_value());
    EXPECT_EQ(pasteboard.current().image->pixelColor(0, 0), QColor(Qt::blue));
    // One for the recording and one for the copy back.
    EXPECT_EQ(copyCountOf(viewModel->items().front().id), 2);
}

TEST_F(ViewModelTest, CopyByPositionIgnoresPositionsOutsideTheList) {
    addText("A");
    addText("B");
    viewModel->refresh();
    viewModel->copyItem(-1);
    viewModel->copyItem(2);
    EXPECT_EQ(pasteboard.writes(), 0);
    viewModel->copyItem(1);
    EXPECT_EQ(pasteboard.current().text, "A");
}

TEST_F(ViewModelTest, ClearAllAsksFirstAndADeclineKeepsEverything) {
    addText("A");
    addText("B");
    viewModel->refresh();
    int questions = 0;
    // The argument is the number of pinned entries, which this test does not need.
    viewModel->confirmClearAll = [&](std::int64_t) {
        ++questions;
        return ClearChoice::Cancel;
    };
    viewModel->clearAll();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(viewModel->items().size(), 2u);
    EXPECT_EQ(store->fetchRecent(std::nullopt, 100).size(), 2u);

    viewModel->confirmClearAll = [&](std::int64_t) {
        ++questions;
        return ClearChoice::All;
    };
    viewModel->clearAll();
    // The counter runs on from the declined question, so 2 means that each clear asked once.
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(viewModel->items().empty());
    EXPECT_EQ(viewModel->selectedItemId(), std::nullopt);
    EXPECT_TRUE(store->fetchRecent(std::nullopt, 100).empty());

    // Without a confirmation callback the history is cleared without asking.
    addText("C");
    viewModel->confirmClearAll = nullptr;
    // C was recorded without a refresh and is not listed, so the clear has to act on the store and
    // not just on the shown entries.
    viewModel->clearAll();
    EXPECT_TRUE(store->fetchRecent(std::nullopt, 100).empty());
}

TEST_F(ViewModelTest, ClearAllIsToldThePinnedCountAndKeepsThemUnlessAllAreChosen) {
    addText("A");
    addText("B");
    addText("C");
    viewModel->refresh();
    // The refresh selected B, the second of C, B, A, so B is the entry that gets pinned.
    viewModel->togglePinnedSelected();
    EXPECT_TRUE(itemNamed("B").pinned);
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("B").id) << "pinning keeps the selection";
    std::vector<std::int64_t> told;
    // The callback captures this by reference, so changing it later changes the answer without
    // setting a new callback.
    ClearChoice answer = ClearChoice::KeepPinned;
    viewModel->confirmClearAll = [&](std::int64_t pinned) {
        told.push_back(pinned);
        return answer;
    };
    viewModel->clearAll();
    EXPECT_THAT(contents(), ElementsAre("B"));
    answer = ClearChoice::All;
    viewModel->clearAll();
    EXPECT_TRUE(contents().empty());
    // B was pinned at both clears: the first kept it, and the second was asked about it again
    // before removing it.
    EXPECT_THAT(told, ElementsAre(1, 1));

    // Without a confirmation the pinned entries stay.
    addText("D");
    // itemNamed searches the shown list, so D has to be listed before its id can be looked up.
    viewModel->refresh();
    viewModel->togglePinned(itemNamed("D").id);
    addText("E");
    viewModel->confirmClearAll = nullptr;
    // A missing callback works like KeepPinned: E goes and D stays.
    viewModel->clearAll();
    EXPECT_THAT(contents(), ElementsAre("D"));
}

// With the changes handed to another thread (the capture worker, which may wait for another
// program's lock), the list shows each change at once and the store follows when it is made.
TEST_F(ViewModelTest, ChangesHandedElsewhereShowAtOnceAndReachTheStoreWhenMade) {
    // Holds each change with its completion callback until makePending runs them, so the test
    // decides when the store is written.
    std::vector<std::pair<HistoryViewModel::HistoryChange, std::function<void()>>> pending;
    viewModel->changeInBackground(
        [&](HistoryViewModel::HistoryChange change, std::function<void()> done) {
            pending.emplace_back(std::move(change), std::move(done));
        });
    const auto makePending = [&] {
        // The exchange empties the queue before the loop starts. A change handed over by a
        // completion callback then goes into the emptied vector and waits for the next round,
        // instead of growing the one being looped over.
        for (auto& [change, done] : std::exchange(pending, {})) {
            change(*store);
            // The completion callback may be empty. It runs after its change, so what it reads
            // from the store is up to date.
            if (done)
                done();
        }
    };
    const auto stored = [&] {
        std::vector<std::string> texts;
        for (const ClipboardItem& item : store->fetchRecent(std::nullopt, 100))
            texts.push_back(item.content);
        return texts;
    };
    for (const char* text : {"A", "B", "C", "D"})
        addText(text);
    viewModel->refresh();

    // The refresh selected C. Deleting it passes the selection to B at once, though the store
    // still has all four entries.
    viewModel->deleteItem(itemNamed("C").id);
    viewModel->togglePinned(itemNamed("A").id);
    EXPECT_THAT(contents(), ElementsAre("D", "B", "A"));
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("B").id);
    EXPECT_TRUE(itemNamed("A").pinned);
    EXPECT_THAT(stored(), ElementsAre("D", "C", "B", "A")) << "nothing is written yet";
    makePending();
    EXPECT_THAT(stored(), ElementsAre("D", "B", "A"));
    EXPECT_EQ(store->pinnedCount(), 1);
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("B").id) << "the reload keeps the selection";

    const std::int64_t b = itemNamed("B").id;
    viewModel->setSelectedItemId(b);
    viewModel->selectAndCopy();
    EXPECT_EQ(pasteboard.current().text, "B");
    // The clipboard is written straight away, while the higher copy count is a store change and
    // waits with the others.
    EXPECT_EQ(copyCountOf(b), 1);
    makePending();
    EXPECT_EQ(copyCountOf(b), 2);

    viewModel->confirmClearAll = [](std::int64_t) { return ClearChoice::KeepPinned; };
    viewModel->clearAll();
    EXPECT_THAT(contents(), ElementsAre("A")) << "the pinned entry stays on show";
    // The store still has D, B and A, since the deletion of C was carried out earlier and the
    // clear is pending.
    EXPECT_EQ(stored().size(), 3u);
    makePending();
    EXPECT_THAT(stored(), ElementsAre("A"));
}

// The kept count follows each change at once and is read from the store again once it is
// made, under a search too.
TEST_F(ViewModelTest, TheKeptCountFollowsChangesHandedElsewhereAndCountsBeyondTheLoadedPage) {
    std::vector<std::function<void()>> pending;
    viewModel->changeInBackground(
        [&](HistoryViewModel::HistoryChange change, std::function<void()> done) {
            pending.push_back([this, change = std::move(change), done = std::move(done)] {
                change(*store);
                done();
            });
        });
    const auto makePending = [&] {
        for (auto& make : std::exchange(pending, {}))
            make();
    };
    for (int i = 0; i < 120; ++i)
        addText("entry " + std::to_string(i));
    QSignalSpy counted(viewModel.get(), &HistoryViewModel::keptCountChanged);
    viewModel->refresh();
    EXPECT_EQ(viewModel->keptCount(), 120);
    EXPECT_EQ(counted.count(), 1);

    viewModel->togglePinned(itemNamed("entry 119").id);
    viewModel->deleteItem(itemNamed("entry 118").id);
    EXPECT_EQ(viewModel->keptCount(), 119) << "at once";
    makePending();
    EXPECT_EQ(viewModel->keptCount(), 119);

    viewModel->setSearchText("entry 11");
    viewModel->deleteItem(itemNamed("entry 117").id);
    EXPECT_EQ(viewModel->keptCount(), 118);
    // Another program's copy lands in the meantime; the count read after the change shows it.
    addText("entry 11 from elsewhere");
    makePending();
    EXPECT_EQ(viewModel->keptCount(), 119);

    viewModel->confirmClearAll = [](std::int64_t) { return ClearChoice::KeepPinned; };
    viewModel->clearAll();
    EXPECT_EQ(viewModel->keptCount(), 1) << "the pinned entry stays";
    makePending();
    EXPECT_EQ(viewModel->keptCount(), 1);
    viewModel->confirmClearAll = [](std::int64_t) { return ClearChoice::All; };
    viewModel->clearAll();
    EXPECT_EQ(viewModel->keptCount(), 0);
    makePending();
    EXPECT_EQ(viewModel->keptCount(), 0);
}

// A delete or a clear-all is offered for undo for a while: the undo brings the entries back
// with their pins and pictures and shows them again; at the end of the window the removal is
// final and its pictures go. A new removal replaces the offer.
TEST_F(ViewModelTest, ARemovalCanBeUndoneWithinItsWindowAndIsFinalAfter) {
    const std::string picture = store->imagesDir() + "/pic.png";
    std::filesystem::copy_file(writePicture("source.png"), picture);
    addImage(picture, "", "pic");
    addText("pinned");
    addText("plain");
    store->setPinned(store->fetchRecent(std::nullopt, 10)[1].id, true);
    viewModel->refresh();
    QSignalSpy offers(viewModel.get(), &HistoryViewModel::undoOfferChanged);

    viewModel->setSearchText("pinned");
    viewModel->search();
    viewModel->deleteSelected();
    ASSERT_TRUE(viewModel->undoOffer());
    EXPECT_EQ(viewModel->undoOffer()->kind, UndoOffer::Kind::Delete);
    EXPECT_EQ(viewModel->undoOffer()->count, 1);
    EXPECT_TRUE(contents().empty());
    viewModel->undoRemoval();
    EXPECT_FALSE(viewModel->undoOffer());
    EXPECT_THAT(contents(), ElementsAre("pinned")) << "back among the matches";
    EXPECT_TRUE(itemNamed("pinned").pinned);
    EXPECT_EQ(offers.count(), 2);

    viewModel->setSearchText({});
    viewModel->search();
    viewModel->confirmClearAll = [](std::int64_t) { return ClearChoice::All; };
    viewModel->clearAll();
    ASSERT_TRUE(viewModel->undoOffer());
    EXPECT_EQ(viewModel->undoOffer()->kind, UndoOffer::Kind::Clear);
    EXPECT_EQ(viewModel->undoOffer()->count, 3);
    EXPECT_EQ(viewModel->keptCount(), 0);
    viewModel->undoRemoval();
    EXPECT_THAT(contents(), ElementsAre("plain", "pinned", picture));
    EXPECT_EQ(viewModel->keptCount(), 3);
    EXPECT_EQ(store->pinnedCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(picture));

    viewModel->setUndoWindow(std::chrono::milliseconds(50));
    viewModel->clearAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewModel->undoOffer(); }));
    EXPECT_FALSE(std::filesystem::exists(picture)) << "final at the end of the window";
    viewModel->undoRemoval();
    EXPECT_TRUE(store->fetchRecent(std::nullopt, 10).empty());
}

} // namespace
} // namespace snipwell::testing
