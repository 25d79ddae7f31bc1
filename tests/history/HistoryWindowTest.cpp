// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryFixture.h"
#include "history/UndoNotice.h"

#include "fakes/FakeGrabbedFocus.h"
#include "fakes/FakeScreenProvider.h"
#include "fakes/FakeWindowHints.h"
#include "fakes/RecordingUpdateChecker.h"
#include "history/CardShelf.h"
#include "history/FloatingPanel.h"
#include "history/HistoryView.h"
#include "history/HistoryWindowController.h"
#include "settings/Preferences.h"
#include "settings/RecordingRules.h"
#include "store/ImageTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace snipwell::testing {
namespace {

// Drives the complete history window through its controller, with fakes in place of the screens,
// the window hints, the focus grab and the update check. A test fills the store, calls
// showWindow(), which waits until the panel is active, and then sends keys with press(); results
// are read from the view model, the store, the pasteboard and the widgets. The wait matters,
// because the window leaves keys alone while it is not active. Entries added while the window is
// hidden are listed at its next showing, where the second card starts out selected.
class HistoryWindowTest : public HistoryFixture {
protected:
    HistoryWindowTest() {
        // Each screen has its full rectangle and then the part that panels leave free. The first
        // loses 30 pixels at the bottom, the second 30 at the top, so the tests can tell which
        // rectangle the strip is placed by.
        screens.screenList = {{{0, 0, 1440, 900}, {0, 0, 1440, 870}},
                              {{1440, 0, 1920, 1200}, {1440, 30, 1920, 1170}}};
        screens.primary = 0;
        screens.pointer = {100, 100};
        controller = std::make_unique<HistoryWindowController>(
            *viewModel, HistoryWindowController::Services{settings, clock, screens, &hints,
                                                          &updateChecker, nullptr, &grabbedFocus});
    }

    // Five entries, "e1" oldest to "e5" newest; shown, the list is e5 … e1 with e4 selected.
    void showWithFiveEntries() {
        for (const char* text : {"e1", "e2", "e3", "e4", "e5"})
            addText(text);
        showWindow();
    }

    // Keys sent before the panel is active would be ignored. The ASSERT leaves this helper alone,
    // so the calling test carries on after a failure.
    void showWindow() {
        controller->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->panel()));
    }

    QLineEdit* field() const { return controller->view()->searchField(); }

    // A key press as the window system delivers it: to the window, then its focus widget.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The target is the native window, not a widget, so the test does not choose who gets the
        // key. Tests that merely need text in the field use QTest::keyClicks(field(), ...)
        // instead.
        QTest::keyClick(controller->panel()->windowHandle(), key, modifiers);
    }

    // Another application takes the keyboard: no window of the program has it any more, and
    // the window system says so.
    static void keyboardToAnotherApplication() {
        // A window of this program takes the focus from the strip and is then destroyed. That
        // leaves focusWindow() null, which is also what the program sees when another application
        // has the keyboard.
        auto other = std::make_unique<QWindow>();
        other->show();
        other->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
        other.reset();
        ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
        emit qGuiApp->focusWindowChanged(nullptr);
    }

    FakeScreenProvider screens;
    FakeGrabbedFocus grabbedFocus;
    FakeWindowHints hints;
    RecordingUpdateChecker updateChecker;
    // Declared last and so destroyed first, while the fakes whose addresses it was given still
    // exist.
    std::unique_ptr<HistoryWindowController> controller;
};

TEST_F(HistoryWindowTest, TheStatusRowNamesTheHotkeyAndSaysWhenRecordingIsPaused) {
    showWithFiveEntries();
    QLabel* status = controller->view()->statusLabel();
    EXPECT_EQ(status->text(), QStringLiteral("5 条历史记录  ·  Super+Shift+V 打开或隐藏"));

    // The test writes the settings directly, then calls showStatusNote() to have the status row
    // brought up to date.
    setRecordingPaused(settings, true);
    settings.setInteger(Preferences::hotkeyKeyCode, 11);
    controller->showStatusNote();
    EXPECT_EQ(status->text(),
              QStringLiteral("5 条历史记录  ·  已暂停记录  ·  Super+Shift+B 打开或隐藏"));

    // The key the desktop binds instead, where it named one.
    std::string desktops = "Meta+C";
    // The callback reads the string by reference, so clearing it later changes the answer without
    // setting a new callback.
    controller->hotKeyText = [&] { return desktops; };
    controller->showStatusNote();
    EXPECT_EQ(status->text(), QStringLiteral("5 条历史记录  ·  已暂停记录  ·  Meta+C 打开或隐藏"));
    // An empty answer means that the desktop named no key; the text falls back to the key in the
    // settings instead of leaving a blank.
    desktops.clear();
    controller->showStatusNote();
    EXPECT_EQ(status->text(),
              QStringLiteral("5 条历史记录  ·  已暂停记录  ·  Super+Shift+B 打开或隐藏"));
}

TEST_F(HistoryWindowTest, ShowsAsABottomStripOfTheScreenUnderThePointer) {
    showWindow();
    // The strip ends where the free area ends, at 870, and 0.42 × 870 = 365.4 gives its height of
    // 365.
    EXPECT_EQ(controller->panel()->geometry(), QRect(0, 870 - 365, 1440, 365));
    EXPECT_TRUE(controller->isVisible());
    EXPECT_FALSE(hints.windows.empty());
    EXPECT_TRUE(controller->panel()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(controller->panel()->windowFlags().testFlag(Qt::FramelessWindowHint));

    controller->hide();
    EXPECT_FALSE(controller->isVisible());
    // Inside the second screen, which starts at x = 1440. The strip has to move there on the next
    // showing, not while it is hidden.
    screens.pointer = {2000, 600};
    showWindow();
    // 0.42 × 1170 would be 491, but the strip is 440 high. Its lower edge is at 1200, since this
    // screen's panel is at the top.
    EXPECT_EQ(controller->panel()->geometry(), QRect(1440, 1200 - 440, 1920, 440));
    // Off every screen: the primary one.
    controller->hide();
    screens.pointer = {-50, -50};
    showWindow();
    EXPECT_EQ(controller->panel()->geometry().top(), 870 - 365);
}

// One row of the key table. An empty copied means that the pasteboard must still hold what the
// test put there beforehand.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::optional<std::string> copied; // what reaches the clipboard, if anything
    bool hidesWindow;
};

TEST_F(HistoryWindowTest, KeyTableWithCtrlOrSuperAsCommand) {
    // Digits count the cards from the left, e5, e4, e3, so 3 gives "e3". Return and C take the
    // selected card, which is the second one, "e4".
    const KeyCase cases[] = {
        {"Ctrl+3 copies the third card", Qt::Key_3, Qt::ControlModifier, "e3", true},
        {"Super+3 copies the third card", Qt::Key_3, Qt::MetaModifier, "e3", true},
        {"Ctrl+1 copies the first card", Qt::Key_1, Qt::ControlModifier, "e5", true},
        {"Ctrl+9 beyond the list does nothing", Qt::Key_9, Qt::ControlModifier, std::nullopt,
         false},
        {"Ctrl+C without a field selection copies the selected card", Qt::Key_C,
         Qt::ControlModifier, "e4", true},
        {"Super+C likewise", Qt::Key_C, Qt::MetaModifier, "e4", true},
        {"Return in the field copies once", Qt::Key_Return, Qt::NoModifier, "e4", true},
        {"Escape hides", Qt::Key_Escape, Qt::NoModifier, std::nullopt, true},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same five entries; what an earlier case copied would otherwise
        // have changed the order and the copy counts.
        store->deleteAll();
        // A known text tells "nothing was copied" apart from a copy.
        pasteboard.setString("before");
        showWithFiveEntries();
        // The field has the focus in these cases, so a key could be handled twice, by the window
        // and by the field.
        ASSERT_EQ(controller->panel()->focusWidget(), field());
        const auto selected = viewModel->selectedItemId();
        const long countBefore = selected ? copyCountOf(*selected) : 0;

        press(c.key, c.modifiers);

        EXPECT_EQ(pasteboard.current().text, c.copied.value_or("before"));
        EXPECT_EQ(controller->isVisible(), !c.hidesWindow);
        EXPECT_TRUE(field()->text().isEmpty()) << "the key reached the field";
        // The digit cases are left out, as they copy a card other than the selected one. If both
        // the field and the window acted on Return, the count would rise by two.
        if (c.key == Qt::Key_Return || c.key == Qt::Key_C) {
            EXPECT_EQ(copyCountOf(*selected), countBefore + 1) << "copied once, not twice";
        }
        // Needed for the case that leaves the window open, so that the next one starts hidden as
        // well.
        controller->hide();
    }
}

TEST_F(HistoryWindowTest, PlainDigitsAndCReachTheField) {
    showWithFiveEntries();
    press(Qt::Key_3);
    press(Qt::Key_C);
    EXPECT_EQ(field()->text(), "3c");
    EXPECT_EQ(pasteboard.current().text, std::nullopt);
}

TEST_F(HistoryWindowTest, CtrlCOrSuperCWithTextSelectedInTheFieldCopiesThatText) {
    showWithFiveEntries();
    for (const auto modifier : {Qt::ControlModifier, Qt::MetaModifier}) {
        SCOPED_TRACE(modifier);
        // The field's own copy goes to the application clipboard, while copying an entry goes to
        // the fixture's pasteboard. Checking both shows which of the two took place.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        field()->setText(QStringLiteral("e5 and more"));
        // Selects the first two characters, "e5", of a longer text, so copying the whole field
        // would be noticed.
        field()->setSelection(0, 2);
        press(Qt::Key_C, modifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "e5");
        EXPECT_EQ(pasteboard.current().text, std::nullopt) << "no entry was copied";
        EXPECT_TRUE(controller->isVisible());
    }
}

TEST_F(HistoryWindowTest, ReturnOutsideTheFieldCopiesTheSelection) {
    showWithFiveEntries();
    CardShelf* shelf = controller->view()->shelf();
    shelf->setFocusPolicy(Qt::StrongFocus);
    // Takes the focus out of the field, so that Return is tested without the field's part in it.
    shelf->setFocus();
    ASSERT_EQ(controller->panel()->focusWidget(), shelf);
    press(Qt::Key_Return);
    EXPECT_EQ(pasteboard.current().text, "e4");
    EXPECT_FALSE(controller->isVisible());
}

TEST_F(HistoryWindowTest, ArrowsMoveTheSelectionEvenWhileTheFieldHasFocus) {
    showWithFiveEntries();
    // All five entries contain "e", and a search selects its first match, "e5", not the second
    // card as on opening.
    press(Qt::Key_E);
    ASSERT_EQ(viewModel->selectedItemId(), itemNamed("e5").id);
    const int cursor = field()->cursorPosition();
    press(Qt::Key_Left);
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("e5").id) << "no wrap at the front";
    // Right goes to e4 and Down to e3: the vertical arrows step through the row just as the
    // horizontal ones do.
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("e3").id);
    press(Qt::Key_Up);
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("e4").id);
    // The field did not get the arrows as well, or its cursor would have moved.
    EXPECT_EQ(field()->cursorPosition(), cursor);
}

TEST_F(HistoryWindowTest, DeleteRemovesTheSelectedEntryUnlessTheFieldHasACharacterToDelete) {
    showWithFiveEntries();
    // The field is empty, so Delete has no character to remove and takes "e4". The selection
    // passes to "e3", which moves into its place.
    press(Qt::Key_Delete);
    EXPECT_EQ(contents(), (std::vector<std::string>{"e5", "e3", "e2", "e1"}));
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("e3").id);

    QTest::keyClicks(field(), "e");
    // With the cursor in front of the "e", Delete has a character to remove and the list must stay
    // as it is.
    field()->setCursorPosition(0);
    press(Qt::Key_Delete);
    EXPECT_EQ(field()->text(), "") << "a character after the cursor goes first";
    EXPECT_EQ(viewModel->items().size(), 4u);
    QTest::keyClicks(field(), "e2");
    ASSERT_EQ(contents(), (std::vector<std::string>{"e2"}));
    press(Qt::Key_Delete);
    EXPECT_EQ(field()->text(), "e2") << "at the end of the text the entry goes";
    EXPECT_TRUE(contents().empty());
    // Five entries less e4 and e2 leaves 3. The store is asked without the search that empties the
    // list on show.
    EXPECT_EQ(store->fetchRecent(std::nullopt, 10).size(), 3u);
}

// Deleted under a search, the entry comes back with Ctrl+Z, the search text staying as it is;
// the notice names the undo window and goes with the offer. Without an offer Ctrl+Z undoes the
// typing in the field, and the notice's button undoes a clear-all.
TEST_F(HistoryWindowTest, CtrlZOrTheNoticesButtonBringsBackWhatADeleteOrAClearAllRemoved) {
    showWithFiveEntries();
    UndoNotice* notice = controller->view()->undoNotice();
    EXPECT_FALSE(notice->isVisible());
    QTest::keyClicks(field(), "e2");
    ASSERT_EQ(contents(), (std::vector<std::string>{"e2"}));
    press(Qt::Key_Delete);
    EXPECT_TRUE(contents().empty());
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->message()->text(),
              QStringLiteral("已删除 1 条记录，10 秒内可按 Ctrl+Z 撤销"));
    EXPECT_EQ(notice->undoButton()->text(), QStringLiteral("撤销"));
    // The notice has to fit between the status text and the right edge of the view, covering
    // neither.
    EXPECT_LE(notice->geometry().right(), controller->view()->width());
    EXPECT_GE(notice->geometry().left(), controller->view()->statusLabel()->geometry().right());

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(contents(), (std::vector<std::string>{"e2"}));
    EXPECT_EQ(field()->text(), "e2") << "the search text stays";
    EXPECT_FALSE(notice->isVisible());
    // The first Ctrl+Z used up the offer, so the same key now goes to the field.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field()->text(), "") << "without an offer the field undoes its typing";

    field()->clear();
    // Answers the clear-all question at once, so no dialog opens and blocks the test.
    viewModel->confirmClearAll = [](std::int64_t) { return ClearChoice::All; };
    viewModel->clearAll();
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->message()->text(),
              QStringLiteral("已清空 5 条记录，10 秒内可按 Ctrl+Z 撤销"));
    QTest::mouseClick(notice->undoButton(), Qt::LeftButton);
    EXPECT_EQ(viewModel->items().size(), 5u);
    // Five in the store as well as in the list: the entries were really put back, not just shown
    // again.
    EXPECT_EQ(store->entryCount(), 5);
    EXPECT_EQ(QApplication::focusWidget(), field())
        << "the button takes no focus: " << QApplication::focusWidget()->metaObject()->className();
}

// The Menu key, and Shift+F10, open the selected card's menu beside the card (also from the
// search field, whose edit menu would open otherwise), with the keys of its entries shown.
TEST_F(HistoryWindowTest, TheMenuKeysOpenTheSelectedCardsMenuWithItsKeys) {
    showWithFiveEntries();
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        press(key, modifiers);
        // The menu stays open while the test looks at it, so unlike a menu that runs its own event
        // loop it needs no timer to read it.
        QMenu* menu = controller->view()->openKeyboardMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        std::vector<QString> shown;
        // Text and shortcut are joined by a tab, so an entry without a key ends in a bare tab.
        // PortableText keeps the key names independent of the system's language.
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                shown.push_back(action->text() + "\t" +
                                action->shortcut().toString(QKeySequence::PortableText));
        EXPECT_EQ(shown, (std::vector<QString>{"复制到剪贴板\tReturn", "固定\tCtrl+P", "删除\tDel",
                                               "清空所有历史\t", "偏好设置...\tCtrl+,", "关于\t"}));
        for (const QAction* action : menu->actions())
            EXPECT_TRUE(action->isShortcutVisibleInContextMenu() || action->shortcut().isEmpty());
        CardShelf* shelf = controller->view()->shelf();
        // The card's rectangle is moved to screen coordinates, because a popup's geometry is given
        // in those.
        const QRect card = shelf->cardRect(*shelf->rowOfId(*viewModel->selectedItemId()));
        const QRect onScreen(shelf->viewport()->mapToGlobal(card.topLeft()), card.size());
        EXPECT_TRUE(onScreen.contains(menu->geometry().topLeft())) << "beside the card";
        menu->close();
        // The offscreen platform gives the window no focus back after a popup; X11 does.
        controller->panel()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->panel()));
        // Leaves a search text behind, so the Shift+F10 round runs with a filled field and with
        // "e5" selected instead of "e4".
        QTest::keyClicks(field(), "e");
    }
    // Chosen from the keyboard menu, the entry acts on the selected card.
    field()->clear();
    press(Qt::Key_Menu);
    QMenu* menu = controller->view()->openKeyboardMenu();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    // Index 2 is "删除", after copying and pinning. With the field cleared the selected card is "e4"
    // again, which is the entry missing afterwards.
    menu->actions()[2]->trigger();
    EXPECT_EQ(contents(), (std::vector<std::string>{"e5", "e3", "e2", "e1"}));
}

// Tab moves only between controls that show; the window itself, which shows no sign of the
// focus, takes none. The search field's clear button leaves the keyboard in the field.
TEST_F(HistoryWindowTest, TheKeyboardStaysOnVisibleControlsAndTheClearButtonKeepsItInTheField) {
    showWithFiveEntries();
    // Several steps, so that Tab moves on from wherever it first lands. The null check comes first
    // because the later checks use the widget.
    for (int step = 0; step < 4; ++step) {
        press(Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_NE(focused, controller->panel()) << "step " << step;
        EXPECT_TRUE(focused->isVisible()) << focused->metaObject()->className();
    }
    QTest::keyClicks(field(), "e2");
    ASSERT_TRUE(controller->view()->clearButton()->isVisible());
    QTest::mouseClick(controller->view()->clearButton(), Qt::LeftButton);
    EXPECT_EQ(field()->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), field());
    press(Qt::Key_3);
    EXPECT_EQ(field()->text(), "3") << "typing goes on in the field";
}

TEST_F(HistoryWindowTest, CtrlPPinsAndUnpinsTheSelectedEntry) {
    showWithFiveEntries();
    // The store is checked along with the list, and the field must stay empty, as Ctrl+P must not
    // also type a letter.
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(itemNamed("e4").pinned);
    EXPECT_EQ(store->pinnedCount(), 1);
    EXPECT_EQ(field()->text(), QString());
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(itemNamed("e4").pinned);
    EXPECT_EQ(store->pinnedCount(), 0);
    press(Qt::Key_P);
    EXPECT_EQ(field()->text(), "p") << "a plain P is typed";
}

TEST_F(HistoryWindowTest, KeysAreLeftAloneWhileTheWindowIsNotActive) {
    showWithFiveEntries();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Sent once to the window and once straight to the field, as the strip must ignore Escape by
    // either route while another window is active.
    QTest::keyClick(controller->panel()->windowHandle(), Qt::Key_Escape);
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_TRUE(controller->isVisible());
}

TEST_F(HistoryWindowTest, AnotherWindowOfTheProgramKeepsTheStripAndTheToggleBringsItForward) {
    showWithFiveEntries();
    QWidget preferences;
    preferences.show();
    preferences.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preferences));
    EXPECT_TRUE(controller->isVisible()) << "the program's own window is no other application";
    EXPECT_FALSE(controller->isActive());

    // toggle() has three outcomes, passed through in turn here: a strip that shows but is not
    // active comes forward, an active one is hidden, and a hidden one is shown.
    controller->toggle();
    EXPECT_TRUE(controller->isVisible()) << "brought forward, not hidden";
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->panel()));
    EXPECT_TRUE(controller->isActive());
    controller->toggle();
    EXPECT_FALSE(controller->isVisible());
    controller->toggle();
    EXPECT_TRUE(controller->isVisible());
}

TEST_F(HistoryWindowTest, AKeyGrabHoldingTheKeyboardKeepsTheStripAnotherApplicationHidesIt) {
    // Losing the focus alone does not settle whether the strip hides: heldByGrab says that a key
    // grab has the keyboard, and movesOnDuringTheGrab that it went to another window before the
    // grab ended.
    struct Case {
        const char* name;
        bool heldByGrab;
        bool movesOnDuringTheGrab;
        bool staysShown;
    };
    const Case cases[] = {
        {"no grab: another application took the keyboard", false, false, false},
        {"the held hotkey's grab holds the keyboard", true, false, true},
        {"during the grab the keyboard moved on to another window", true, true, false},
    };
    addText("e1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showWindow();
        // Set before the focus is lost, so that the answer is ready when the controller learns of
        // the loss.
        grabbedFocus.heldByGrab = c.heldByGrab;
        keyboardToAnotherApplication();
        if (c.movesOnDuringTheGrab)
            grabbedFocus.moveOn();
        EXPECT_EQ(controller->isVisible(), c.staysShown);
        // The window and the fake are shared by the cases, so both are put back before the next
        // one.
        grabbedFocus.heldByGrab = false;
        controller->hide();
    }
}

TEST_F(HistoryWindowTest, EscapeThenShowReloadsAndFocusesTheField) {
    showWithFiveEntries();
    // Moves the selection off the second card, so that the later check shows the selection was set
    // afresh.
    viewModel->moveDown();
    press(Qt::Key_Escape);
    EXPECT_FALSE(controller->isVisible());
    addText("e6");
    showWindow();
    EXPECT_EQ(viewModel->items().size(), 6u);
    // The list is now e6, e5 and so on, and the second card is "e5".
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("e5").id);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return controller->panel()->focusWidget() == static_cast<QWidget*>(field()); }));
}

TEST_F(HistoryWindowTest, EveryShowingStartsWithAnEmptyFieldAndTheWholeList) {
    // After a pick (Return copies the first match) and after Escape alike.
    for (const auto key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        store->deleteAll();
        showWithFiveEntries();
        // Narrows the list to one entry before the window closes; a search that survived would
        // show in the checks after the next showing.
        QTest::keyClicks(field(), "e3");
        ASSERT_EQ(contents(), std::vector<std::string>{"e3"});
        press(key);
        ASSERT_FALSE(controller->isVisible());

        showWindow();
        EXPECT_EQ(field()->text(), "");
        EXPECT_EQ(viewModel->searchText(), "");
        EXPECT_EQ(viewModel->items().size(), 5u);
        EXPECT_FALSE(controller->view()->clearButton()->isVisibleTo(controller->view()));
        // If "e3" were still in the field, this would make "e3e2" and match nothing.
        QTest::keyClicks(field(), "e2");
        EXPECT_EQ(contents(), std::vector<std::string>{"e2"}) << "typing starts a new query";
        controller->hide();
    }
}

TEST_F(HistoryWindowTest, EveryHundredthOpeningChecksForUpdatesWhenTheLastCheckIsADayOld) {
    // From 98, the two showings below are numbers 99 and 100, one on either side of the limit.
    settings.setInteger(Preferences::historyWindowOpenCount, 98);
    // Exactly 86400 seconds, one day, already counts as old enough.
    settings.setDouble(Preferences::lastUpdateCheckAt, clock.now() - 86400);
    showWindow();
    controller->hide();
    // The check runs from the event loop some time after show(), so the loop gets a turn before
    // the test claims that none was made.
    QCoreApplication::processEvents();
    EXPECT_TRUE(updateChecker.calls.empty()) << "the 99th";
    showWindow();
    EXPECT_EQ(settings.integer(Preferences::historyWindowOpenCount), 100);
    EXPECT_TRUE(updateChecker.calls.empty()) << "show() does not wait for the check";
    ASSERT_TRUE(QTest::qWaitFor([&] { return updateChecker.calls == std::vector<bool>{false}; }))
        << ::testing::PrintToString(updateChecker.calls);

    // The next showing is number 200, again a hundredth, but the last check is one second short of
    // a day old. The count alone must not start a check.
    settings.setInteger(Preferences::historyWindowOpenCount, 199);
    settings.setDouble(Preferences::lastUpdateCheckAt, clock.now() - 86399);
    controller->hide();
    showWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(updateChecker.calls.size(), 1u) << "checked less than a day ago";
}

TEST_F(HistoryWindowTest, EveryShowingHasTheSelectedCardWholeAndTheNewestBesideIt) {
    // Launched with an empty history; entries recorded while the window is hidden.
    showWindow();
    controller->hide();
    for (int i = 0; i < 8; ++i) {
        addText("entry " + std::to_string(i));
        // The list is renewed while the window is hidden, so the shelf gets its cards before it
        // has been shown with them.
        viewModel->refresh();
    }
    CardShelf* shelf = controller->view()->shelf();
    const auto wholeInView = [shelf](int row) {
        return shelf->viewport()->rect().contains(shelf->cardRect(row));
    };
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(viewModel->selectedItemId(), viewModel->items()[1].id);
        EXPECT_TRUE(wholeInView(1)) << "the selected card";
        EXPECT_TRUE(wholeInView(0)) << "the newest card";
        // Longer than the scroll animation by 50 ms, so that a scroll still running cannot move a
        // card out of view after the first check.
        QTest::qWait(CardShelf::scrollDurationMs + 50);
        EXPECT_TRUE(wholeInView(1) && wholeInView(0)) << "and they stay";
    };
    showWindow();
    check("first showing with cards");

    // Scrolled far away, then hidden and shown again.
    viewModel->setSelectedItemId(viewModel->items()[7].id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wholeInView(7); }));
    controller->hide();
    showWindow();
    check("after scrolling away");

    // On the narrowest screen the two cards still fit.
    controller->hide();
    // Two cards need 338 + 320 = 658 pixels, so they fit in 700 with little to spare.
    screens.screenList = {{{0, 0, 700, 900}, {0, 0, 700, 900}}};
    showWindow();
    ASSERT_EQ(controller->panel()->width(), 700);
    // The layout may reach the shelf after the window has its new size; card positions checked
    // earlier could belong to the old width.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shelf->viewport()->width() == 700; }))
        << shelf->viewport()->width();
    check("on a narrow screen");
}

TEST_F(HistoryWindowTest, SelectingAFarCardScrollsItToTheCentre) {
    for (int i = 0; i < 30; ++i)
        addText("entry " + std::to_string(i));
    showWindow();
    CardShelf* shelf = controller->view()->shelf();
    QScrollBar* bar = shelf->horizontalScrollBar();
    viewModel->setSelectedItemId(viewModel->items()[20].id);
    const int centred = shelf->centredScrollValue(20);
    EXPECT_GT(centred, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == centred; })) << bar->value();
    // 160 is half a card's width, so this compares the card's middle with the viewport's. One
    // pixel is allowed for rounding.
    EXPECT_NEAR(shelf->cardRect(20).left() + 160, shelf->viewport()->width() / 2.0, 1);

    viewModel->setSelectedItemId(viewModel->items()[29].id);
    // The cards at the ends cannot be centred: the bar stops at its maximum for the last one and
    // at 0 for the first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); })) << bar->value();
    viewModel->setSelectedItemId(viewModel->items()[0].id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == 0; })) << bar->value();
}

// The text of an image is read some time after the image was recorded, often while the strip is
// shown: the strip then shows what the list would show had it been read after the text came,
// keeping the selection and the scroll position.
TEST_F(HistoryWindowTest, AnImageTextReadWhileTheStripIsShownIsShownAtOnce) {
    const auto addPicture = [this](const std::string& name, const std::string& source) {
        // A second apart, the entries have a definite order. The path that is returned is also the
        // entry's content, which is how the test finds the image again.
        clock.advance(1);
        const std::string path = writePicture(name + ".png", Qt::green);
        store->insertOrUpdateImage(path, "", name, "Image 40×30", source);
        return path;
    };
    const std::string older = addPicture("older", "Viewer");
    addText("预算 first draft");
    addText("预算 second draft");
    const std::string shot = addPicture("shot", "Viewer");
    const std::string photo = addPicture("photo", "Browser");
    const auto eventually = [](const std::function<bool()>& done) {
        return QTest::qWaitFor(done, 5000);
    };
    // Each image's text is stored as the reader does, newest unread first.
    const auto readNextImage = [this](const std::string& text) {
        // Three calls in this test read "photo", "shot" and "older", in that order. The queue is
        // closed again on return.
        ImageTextQueue queue(store->databaseFile());
        const auto image = queue.nextUnread();
        ASSERT_TRUE(image && queue.storeText(image->id, text));
    };
    showWindow();
    CardShelf* shelf = controller->view()->shelf();
    QScrollBar* bar = shelf->horizontalScrollBar();
    QSignalSpy reloads(viewModel.get(), &HistoryViewModel::itemsChanged);
    const auto selectRow = [&](int row) {
        viewModel->setSelectedItemId(viewModel->items().at(row).id);
        // Waits until the scroll has ended, so that a position noted afterwards is final, and then
        // clears the spy so that it counts later reloads alone.
        ASSERT_TRUE(eventually([&] { return bar->value() == shelf->centredScrollValue(row); }));
        reloads.clear();
    };

    // Without a search: the image's entry gets its text (its menu then offers it), and the
    // selection and the scroll position stay; a burst of texts is read once.
    selectRow(3);
    const std::int64_t selected = viewModel->items().at(3).id;
    const int scrolled = bar->value();
    readNextImage("照片里的文字");
    for (int i = 0; i < 3; ++i)
        controller->imageTextRead();
    ASSERT_TRUE(eventually([&] { return itemNamed(photo).imageText == "照片里的文字"; }));
    // Three calls in a row lead to one reload, so a run of finished images does not rebuild the
    // list each time.
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_EQ(viewModel->selectedItemId(), selected);
    EXPECT_EQ(bar->value(), scrolled);

    // A card shown by a search gets the line of its text that the search finds.
    QTest::keyClicks(field(), "Viewer");
    ASSERT_EQ(contents(), (std::vector<std::string>{shot, older}));
    // Selects "older", so that the text arrives for the other card, row 0, and the selection can
    // be seen to stay.
    selectRow(1);
    const auto bottomOfPicture = [&] {
        const QRect card = shelf->cardRect(0);
        return shelf->viewport()->grab().toImage().pixelColor(card.left() + 3,
                                                              card.bottom() - 46 - 2);
    };
    // Until now "shot" matches by its source alone, so its picture reaches down to this pixel.
    // Once its text contains "Viewer" too, the line found covers it.
    ASSERT_EQ(bottomOfPicture(), QColor(Qt::green));
    readNextImage("Viewer 截图:会议纪要");
    controller->imageTextRead();
    ASSERT_TRUE(eventually([&] { return bottomOfPicture() != QColor(Qt::green); }));
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed(older).id);

    // A search that the text now matches lists the image.
    field()->clear();
    field()->insert("预算");
    ASSERT_EQ(contents(), (std::vector<std::string>{"预算 second draft", "预算 first draft"}));
    selectRow(1);
    // The last unread image is "older". Its text contains "预算", so it joins the two drafts, at the
    // end because it is the oldest.
    readNextImage("下周一讨论预算");
    controller->imageTextRead();
    ASSERT_TRUE(eventually([&] { return contents().size() == 3; }));
    EXPECT_EQ(contents().back(), older);
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("预算 first draft").id);
    // Compared by its start, because the hotkey note follows the count in this window's status
    // row.
    EXPECT_TRUE(controller->view()->statusLabel()->text().startsWith("3 条历史记录"));
}

} // namespace
} // namespace snipwell::testing
