// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeldCounts.h"
#include "HistoryFixture.h"

#include "history/CardPictures.h"
#include "history/CardRules.h"
#include "history/CardShelf.h"
#include "history/HistoryStyle.h"
#include "history/HistoryView.h"
#include "store/HistoryReader.h"
#include "store/ImageTexts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace snipwell::testing {
namespace {

using ::testing::ElementsAre;

// Exercises the history strip's widget directly, with no window controller around it. Entries go
// into the store through the fixture, showView() builds a HistoryView over the fixture's view
// model, and the tests then read labels, card rectangles, grabbed pixels and menu entries, or send
// mouse and key events and look at the view model and the pasteboard. Where a test needs a
// different view model it replaces viewModel before calling showView(), because the view is built
// over the object that exists at that moment. Entries added once the view is shown need a
// viewModel->refresh() to appear.
class HistoryViewTest : public HistoryFixture {
protected:
    // The fixed size makes card positions and the number of cards in view predictable: at 1440
    // pixels four cards fit whole and a fifth in part. The ASSERT returns from this helper, not
    // from the test that calls it, so a test goes on after a failure here.
    void showView(std::size_t pictureCapacity = 0) {
        view = std::make_unique<HistoryView>(*viewModel, pictureCapacity);
        view->resize(1440, 434);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Separators become "--", so one comparison covers the wording, the order and the grouping.
    // The positions also match menu.actions(), where separators count too: the "--" in second
    // place is why a later entry is reached as actions()[2].
    static std::vector<QString> itemTexts(const QMenu& menu) {
        std::vector<QString> texts;
        for (const QAction* action : menu.actions())
            texts.push_back(action->isSeparator() ? QStringLiteral("--") : action->text());
        return texts;
    }

    // The texts of the labels on show in the shelf area.
    std::vector<QString> shownTexts() const {
        std::vector<QString> texts;
        // findChildren() walks the object tree, so the texts come in tree order, and the
        // ElementsAre checks depend on that order.
        for (const QLabel* label : view->findChildren<QLabel*>()) {
            // isVisibleTo() also turns false when a parent inside the view is hidden, which drops
            // the labels of a state that is not on show. The status label is left out because the
            // tests check it separately.
            if (!label->text().isEmpty() && label->isVisibleTo(view.get()) &&
                label != view->statusLabel())
                texts.push_back(label->text());
        }
        return texts;
    }

    // cardRect() is in viewport coordinates while createContextMenu() is given positions in the
    // view, hence the mapping. The result is valid for the current scroll position and must be
    // asked for again after a scroll.
    QPoint centreOfCard(int row) const {
        CardShelf* shelf = view->shelf();
        return shelf->viewport()->mapTo(view.get(), shelf->cardRect(row).center());
    }

    // A member of the derived class, so it is destroyed before the fixture's view model over which
    // it was built.
    std::unique_ptr<HistoryView> view;
};

// The history stays empty throughout, so it is the search text alone that switches between the two
// states: "x" gives "no match", and deleting it brings the empty state back.
TEST_F(HistoryViewTest, EmptyHistoryShowsTheEmptyStateAndZeroInTheStatusRow) {
    showView();
    EXPECT_TRUE(view->isShowingEmptyState());
    EXPECT_EQ(view->statusLabel()->text(), "0 条历史记录");
    EXPECT_THAT(shownTexts(),
                ElementsAre("暂无历史记录", "复制内容后，它们会显示在这里", "Esc 可关闭此窗口"));

    // A search text in an empty history finds nothing; so it says.
    QTest::keyClicks(view->searchField(), "x");
    EXPECT_TRUE(view->isShowingNoMatch());
    QTest::keyClick(view->searchField(), Qt::Key_Backspace);
    EXPECT_TRUE(view->isShowingEmptyState());
    EXPECT_EQ(view->searchField()->placeholderText(), "搜索历史记录...Esc 关闭窗口。");
}

// Shown before the history is open (its open is slow on a long history), the strip says so,
// neither the empty state nor a count; once the history is open it lists the entries.
TEST_F(HistoryViewTest, BeforeTheHistoryIsOpenTheStripSaysItIsBeingOpenedThenListsIt) {
    addText("alpha");
    addText("beta");
    // A new view model that has been given no reader stands for a history not yet open. It
    // replaces the fixture's before the view is built.
    viewModel = std::make_unique<HistoryViewModel>(pasteboard);
    showView();
    // A refresh with nothing to read from must not pass for an empty result; the checks that
    // follow would then see the empty state and a count of zero.
    viewModel->refresh();
    EXPECT_FALSE(view->shelf()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->isShowingEmptyState());
    EXPECT_THAT(shownTexts(), ElementsAre("正在打开历史记录…"));
    EXPECT_EQ(view->statusLabel()->text(), "正在打开历史记录…");

    // Handing over the reader is enough to list the entries; no further refresh() is called here.
    viewModel->readFrom(std::make_unique<HistoryReader>(store->databaseFile()));
    EXPECT_TRUE(view->shelf()->isVisibleTo(view.get()));
    EXPECT_EQ(view->shelf()->rowOfId(viewModel->items().at(1).id), 1);
    EXPECT_EQ(view->statusLabel()->text(), "2 条历史记录");
}

// With the counts in the background, the entries are listed at once; until the first count
// comes the status row gives none, rather than a count of nothing over a full strip.
TEST_F(HistoryViewTest, TheStatusRowGivesNoCountUntilTheFirstCountComes) {
    addText("alpha");
    addText("beta");
    // Keeps background counts from finishing until release(), so that the short time between
    // listing and counting can be checked.
    HeldCounts counts;
    viewModel = std::make_unique<HistoryViewModel>(pasteboard);
    showView();
    viewModel->searchInBackground(store->databaseFile());
    viewModel->readFrom(std::make_unique<HistoryReader>(store->databaseFile()));
    // Waits until a count is really being held. Without this the empty status text could be seen
    // before the background count had begun, which would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([] { return HeldCounts::holding(); }, 5000));
    EXPECT_TRUE(view->shelf()->isVisibleTo(view.get()));
    EXPECT_EQ(view->shelf()->rowOfId(viewModel->items().at(1).id), 1);
    EXPECT_EQ(view->statusLabel()->text(), "");

    counts.release();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return view->statusLabel()->text() == "2 条历史记录"; }, 5000));
}

TEST_F(HistoryViewTest, OnALowScreenTheCardsShrinkTheirBodyInsteadOfBeingCutOff) {
    addText("alpha");
    showView();
    CardShelf* shelf = view->shelf();
    EXPECT_EQ(shelf->cardRect(0).height(), 320) << "the full strip keeps the full card";

    // 0.42 of a 900-pixel screen, and of a 768-pixel one less a panel.
    for (const int windowHeight : {378, 310}) {
        // 0.42 × 900 is 378, and 0.42 × 738, a 768-pixel screen less 30 pixels, rounds to 310. The
        // shown view is resized in place, so the shelf has to fit its cards anew each time.
        view->resize(1440, windowHeight);
        const QRect card = shelf->cardRect(0);
        EXPECT_LT(card.height(), 320) << windowHeight;
        EXPECT_GE(card.top(), 0) << windowHeight;
        // QRect::bottom() is top + height - 1, so the last row a card may reach is the viewport's
        // height less one.
        EXPECT_LE(card.bottom(), shelf->viewport()->height() - 1) << windowHeight;
    }
}

TEST_F(HistoryViewTest, TypingSearchesAndTheClearButtonBringsTheCardsBack) {
    addText("alpha");
    addText("beta");
    addText("gamma");
    showView();
    EXPECT_EQ(view->statusLabel()->text(), "3 条历史记录");
    EXPECT_FALSE(view->isShowingEmptyState());
    EXPECT_FALSE(view->clearButton()->isVisible());

    // All three words contain an "a", so the count stays at 3 and it is the clear button that
    // shows a search is on.
    QTest::keyClicks(view->searchField(), "a");
    EXPECT_EQ(viewModel->searchText(), "a");
    EXPECT_TRUE(view->clearButton()->isVisible());
    EXPECT_EQ(view->statusLabel()->text(), "3 条历史记录");

    // The text is now "alp", which leaves "alpha" as the one match, and the selection has to move
    // to it.
    QTest::keyClicks(view->searchField(), "lp");
    EXPECT_EQ(view->statusLabel()->text(), "1 条历史记录");
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("alpha").id);

    QTest::keyClicks(view->searchField(), "zz");
    EXPECT_TRUE(view->isShowingNoMatch());
    EXPECT_FALSE(view->isShowingEmptyState()) << "the history is not gone";
    EXPECT_THAT(shownTexts(),
                ElementsAre("没有匹配的记录", "换个关键词试试，或清空搜索框查看全部记录"));
    EXPECT_EQ(view->statusLabel()->text(), "0 条历史记录");

    QTest::mouseClick(view->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(view->searchField()->text().isEmpty());
    EXPECT_FALSE(view->clearButton()->isVisible());
    EXPECT_FALSE(view->isShowingEmptyState());
    EXPECT_FALSE(view->isShowingNoMatch());
    EXPECT_EQ(view->statusLabel()->text(), "3 条历史记录");
    // The list is gamma, beta, alpha again, and the selection goes back to the second card instead
    // of staying on the match "alpha".
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("beta").id);
}

// The strip loads the newest hundred entries; its status row tells how many the history keeps.
TEST_F(HistoryViewTest, TheStatusRowCountsEveryEntryKeptNotOnlyTheHundredOnShow) {
    for (int i = 0; i < 150; ++i)
        addText("entry " + std::to_string(i));
    showView();
    ASSERT_EQ(viewModel->items().size(), 100u);
    EXPECT_EQ(view->statusLabel()->text(), "150 条历史记录");

    // Pinning leaves the count alone and deleting takes one off: 150 - 1 = 149. The entry added
    // next makes it 150 again.
    viewModel->togglePinned(itemNamed("entry 149").id);
    viewModel->deleteItem(itemNamed("entry 148").id);
    EXPECT_EQ(view->statusLabel()->text(), "149 条历史记录");
    addText("one more");
    viewModel->refresh();
    EXPECT_EQ(view->statusLabel()->text(), "150 条历史记录");

    // A search counts its matches: "entry 14", "entry 140" to "entry 147" and "entry 149".
    QTest::keyClicks(view->searchField(), "entry 14");
    // "entry 148" would match too, but was deleted above: 1 + 8 + 1 = 10.
    EXPECT_EQ(view->statusLabel()->text(), "10 条历史记录");
    QTest::mouseClick(view->clearButton(), Qt::LeftButton);
    EXPECT_EQ(view->statusLabel()->text(), "150 条历史记录");

    viewModel->clearAll();
    EXPECT_EQ(view->statusLabel()->text(), "1 条历史记录") << "the pinned entry stays";
}

// The history is empty, so there is no selected entry to copy. A pasteboard text of nullopt means
// that nothing was written, not even an empty string.
TEST_F(HistoryViewTest, ReturnInTheFieldWithNothingSelectedDoesNothing) {
    showView();
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    EXPECT_EQ(pasteboard.current().text, std::nullopt);
}

TEST_F(HistoryViewTest, ContextMenuOnACardOffersCopyFirstAndElsewhereThreeItems) {
    addText("one");
    addText("two");
    showView();
    bool preferencesShown = false;
    viewModel->showPreferences = [&] { preferencesShown = true; };

    // The newest entry comes first, so card 1 is "one".
    const auto cardMenu = view->createContextMenu(centreOfCard(1));
    EXPECT_THAT(itemTexts(*cardMenu),
                ElementsAre("复制到剪贴板", "固定", "删除", "--", "清空所有历史", "--",
                            "偏好设置...", "--", "关于"));
    // A card is 320 wide and cards are 338 apart, which leaves a gap of 18. Half a card plus half
    // the gap, 160 + 9, from the centre of card 0 lands in the middle of the gap.
    const QPoint gap = centreOfCard(0) + QPoint(160 + 9, 0);
    const auto shelfMenu = view->createContextMenu(gap);
    const auto searchRowMenu = view->createContextMenu(QPoint(4, 20));
    for (const QMenu* menu : {shelfMenu.get(), searchRowMenu.get()})
        EXPECT_THAT(itemTexts(*menu),
                    ElementsAre("清空所有历史", "--", "偏好设置...", "--", "关于"));

    cardMenu->actions().front()->trigger();
    EXPECT_EQ(pasteboard.current().text, "one");
    // The copy back lists "one" first, though made in the same second.
    viewModel->refresh();
    ASSERT_EQ(viewModel->items().front().content, "one");
    // Index 2 is "偏好设置...", as the separator at index 1 counts as an action.
    shelfMenu->actions()[2]->trigger();
    EXPECT_TRUE(preferencesShown);
    // Without a callback the item does nothing.
    searchRowMenu->actions()[4]->trigger();

    // The card's "删除" removes that card's entry, not the selected one.
    const std::int64_t selected = *viewModel->selectedItemId();
    // The menu is built anew for each step because its second entry reads "固定" or "取消固定" by the
    // state of the card. The temporary menu lives until the end of the statement, so trigger()
    // still has its action.
    view->createContextMenu(centreOfCard(0))->actions()[1]->trigger();
    EXPECT_TRUE(viewModel->items().front().pinned);
    EXPECT_THAT(itemTexts(*view->createContextMenu(centreOfCard(0))),
                ::testing::Contains("取消固定"));
    view->createContextMenu(centreOfCard(0))->actions()[1]->trigger();
    EXPECT_FALSE(viewModel->items().front().pinned);
    view->createContextMenu(centreOfCard(0))->actions()[2]->trigger();
    EXPECT_EQ(viewModel->items().size(), 1u);
    EXPECT_EQ(viewModel->items().front().content, "two");
    EXPECT_EQ(viewModel->selectedItemId(), selected);
}

TEST_F(HistoryViewTest, AnImageFoundByItsTextShowsTheLineAndCopiesTheTextAsATextEntry) {
    addImage(writePicture("plain.png", Qt::green), "", "plain");
    addImage(writePicture("shot.png", Qt::green), "", "shot");
    // Two lines, so that the test can tell the line a search finds from the whole text that is
    // copied.
    const std::string text = "Build failed: config.yaml\n会议纪要:下周一讨论预算";
    {
        // nextUnread() gives the newest image, "shot.png", which leaves "plain.png" without a text
        // for comparison. The braces end the queue's use of the database before the view is shown.
        ImageTextQueue queue(store->databaseFile());
        ASSERT_TRUE(queue.storeText(queue.nextUnread()->id, text));
    }
    showView();
    // A pixel of the picture's lowest row, left of any text.
    const auto bottomOfPicture = [this] {
        // The viewport is rendered at each call, so the same lambda serves before and after the
        // search changes.
        const QRect card = view->shelf()->cardRect(0);
        return view->shelf()->viewport()->grab().toImage().pixelColor(card.left() + 3,
                                                                      card.bottom() - 46 - 2);
    };
    // Both images have "Viewer" as their source, so both are found, and neither card has a
    // matching line to show.
    QTest::keyClicks(view->searchField(), "Viewer");
    ASSERT_EQ(viewModel->items().size(), 2u);
    EXPECT_EQ(bottomOfPicture(), QColor(Qt::green)) << "found by its source, not its text";
    EXPECT_THAT(itemTexts(*view->createContextMenu(centreOfCard(1))),
                ::testing::Not(::testing::Contains("复制识别的文字")));

    view->searchField()->clear();
    // Inserted as a single edit, since these characters have no keys of their own to click.
    view->searchField()->insert("纪要");
    ASSERT_EQ(viewModel->items().size(), 1u);
    EXPECT_NE(bottomOfPicture(), QColor(Qt::green)) << "the line read is shown under it";
    EXPECT_EQ(imageTextLine(viewModel->items().front(), "纪要"), "会议纪要:下周一讨论预算");
    const auto menu = view->createContextMenu(centreOfCard(0));
    ASSERT_THAT(itemTexts(*menu),
                ElementsAre("复制到剪贴板", "复制识别的文字", "固定", "删除", "--", "清空所有历史",
                            "--", "偏好设置...", "--", "关于"));
    // The search matched the second line alone, yet both lines must reach the pasteboard.
    menu->actions()[1]->trigger();
    EXPECT_EQ(pasteboard.current().text, text);
    // Read from the store without a search: the two images and the new text entry make 3, even
    // though the view is still filtered. The new entry takes over the image's source application.
    const auto entries = store->fetchRecent(std::nullopt, 10);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.front().contentType, ContentType::Text);
    EXPECT_EQ(entries.front().content, text);
    EXPECT_EQ(entries.front().sourceApp, "Viewer");
}

TEST_F(HistoryViewTest, TheSearchFieldsMenuHasItsEditActionsThenTheWindowsEntries) {
    addText("one");
    showView();
    bool aboutShown = false;
    viewModel->showAbout = [&] { aboutShown = true; };
    QLineEdit* field = view->searchField();
    QTest::keyClicks(field, "on");
    field->selectAll();

    // A right click in the field, as the window system delivers it.
    std::vector<QString> texts;
    // The texts are examined right after sendEvent() returns, so the menu has to open, be read and
    // close inside that call. A timer does this from the menu's own event loop.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The popup is not up yet; the next tick, 10 ms later, looks again.
        if (menu == nullptr)
            return;
        // Stopped first, so that no later tick triggers the action a second time.
        poll.stop();
        texts = itemTexts(*menu);
        menu->actions().back()->trigger();
        // Ends the menu's event loop, which lets sendEvent() return.
        menu->close();
    });
    poll.start();
    const QPoint inField = field->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, inField, field->mapToGlobal(inField));
    QApplication::sendEvent(field, &event);

    // Guards the iterator arithmetic that follows: the window's part takes six places, separators
    // included, and at least one edit action must come before it.
    ASSERT_GE(texts.size(), 7u);
    EXPECT_THAT(std::vector<QString>(texts.end() - 6, texts.end()),
                ElementsAre("--", "清空所有历史", "--", "偏好设置...", "--", "关于"));
    // The field's own actions, whatever the language, name their standard shortcuts.
    const std::vector<QString> edits(texts.begin(), texts.end() - 6);
    // The text of an edit action ends in a tab and its shortcut, so matching the ending works
    // whatever words stand in front.
    for (const char* shortcut : {"\tCtrl+C", "\tCtrl+V", "\tCtrl+A"}) {
        EXPECT_TRUE(std::any_of(edits.begin(), edits.end(), [&](const QString& text) {
            return text.endsWith(shortcut);
        })) << shortcut;
    }
    EXPECT_TRUE(aboutShown);
}

// WCAG's contrast ratio of two opaque colours: 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b) {
    // Each channel is made linear before weighting. The weights add up to 1, so white gives 1 and
    // black 0. Alpha is ignored, so a translucent colour must be blended with its background
    // before it is passed in.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    // The 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    // Larger over smaller, so the order of the two arguments does not matter.
    return std::max(la, lb) / std::min(la, lb);
}

QPalette darkPalette() {
    // qt6ct's "darker" scheme.
    QPalette palette;
    // Without a colour group, setColor() sets the role for active, inactive and disabled widgets
    // alike, so the colours do not depend on whether the window has the focus.
    palette.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, QColor(0x42, 0x42, 0x45));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8a));
    palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 128));
    return palette;
}

TEST_F(HistoryViewTest, TextStaysReadableUnderLightAndDarkColourSchemes) {
    addText("hello");
    addText("world");
    // The palette belongs to the whole application, so it is kept here and put back at the end for
    // the tests that run afterwards.
    const QPalette original = QApplication::palette();
    struct Scheme {
        const char* name;
        QPalette palette;
        bool dark;
    };
    for (const auto& scheme :
         {Scheme{"light", original, false}, Scheme{"dark", darkPalette(), true}}) {
        SCOPED_TRACE(scheme.name);
        // Set before the view is built, so that the widgets start out in the scheme under test.
        QApplication::setPalette(scheme.palette);
        showView();
        const QImage shown = view->grab().toImage();
        CardShelf* shelf = view->shelf();
        // The picture is of the whole view while the points are given in the shelf's viewport, so
        // they are mapped first.
        const auto at = [&](QPoint inShelf) {
            return shown.pixelColor(shelf->viewport()->mapTo(view.get(), inShelf));
        };
        // Beyond the last card the backdrop shows; below a one-line text, the card.
        const QColor backdrop = at({shelf->viewport()->width() - 10, 40});
        const QColor card = at(shelf->cardRect(0).bottomRight() - QPoint(40, 80));
        EXPECT_EQ(backdrop.rgb(), HistoryStyle::backdrop().rgb());
        EXPECT_EQ(card.rgb(), HistoryStyle::cardBackground().rgb());
        EXPECT_EQ(HistoryStyle::isDark(), scheme.dark);
        EXPECT_EQ(card.lightnessF() < 0.5, scheme.dark) << "cards follow the scheme";
        EXPECT_GE(contrast(HistoryStyle::primary(), card), 7.0) << "card text";
        EXPECT_GE(contrast(HistoryStyle::primary(), backdrop), 7.0) << "search text";
        // The secondary colour, as drawn over the card: footer and source application.
        QColor drawn = HistoryStyle::secondary();
        const double a = drawn.alphaF();
        // Blends by hand, channel by channel, as contrast() takes no account of alpha. With alpha
        // 0.5, a channel of 1.0 over a card's 0.2 is drawn as 0.6.
        drawn = QColor::fromRgbF(drawn.redF() * a + card.redF() * (1 - a),
                                 drawn.greenF() * a + card.greenF() * (1 - a),
                                 drawn.blueF() * a + card.blueF() * (1 - a));
        EXPECT_GE(contrast(drawn, card), 3.0) << "footer text";
        // The view goes before the next round changes the palette and builds another.
        view.reset();
    }
    QApplication::setPalette(original);
}

TEST_F(HistoryViewTest, ClickSelectsAndDoubleClickCopies) {
    addText("one");
    addText("two");
    addText("three");
    showView();
    int dismissals = 0;
    viewModel->onDismiss = [&] { ++dismissals; };
    QWidget* viewport = view->shelf()->viewport();
    // Row 2 of three, two, one is the oldest entry, "one". It is not the card selected by default,
    // so the click has to move the selection.
    const QPoint third = view->shelf()->cardRect(2).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, third);
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("one").id);
    EXPECT_EQ(pasteboard.current().text, std::nullopt);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, third);
    EXPECT_EQ(pasteboard.current().text, "one");
    EXPECT_EQ(dismissals, 1);
}

TEST_F(HistoryViewTest, DoubleClickCopiesTheCardItsFirstClickSelectedThoughItScrolledAway) {
    // Newest first, "entry 8" is row 0, which puts "entry 5" at row 3 and "entry 4" at row 4.
    for (int i = 1; i <= 8; ++i)
        addText("entry " + std::to_string(i));
    showView();
    CardShelf* shelf = view->shelf();
    QWidget* viewport = shelf->viewport();
    // The fourth card, whole at the right of the 1440-wide shelf.
    const QPoint point = shelf->cardRect(3).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    EXPECT_EQ(viewModel->selectedItemId(), itemNamed("entry 5").id);
    // The selection scrolls the card to the centre; the point now lies on the fifth card.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return shelf->horizontalScrollBar()->value() == shelf->centredScrollValue(3);
    })) << shelf->horizontalScrollBar()->value();
    // A precondition: looking up the card under the pointer now would give "entry 4", so the test
    // can tell the two behaviours apart.
    ASSERT_EQ(shelf->rowAt(point), 4);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    EXPECT_EQ(pasteboard.current().text, "entry 5");
}

TEST_F(HistoryViewTest, OnlyTheCardsInViewArePainted) {
    for (int i = 0; i < 100; ++i) {
        // Names and hashes differ, so that the pictures become a hundred separate entries.
        const std::string path = writePicture("p" + std::to_string(i) + ".png");
        addImage(path, "", "hash-" + std::to_string(i));
    }
    showView();
    CardPictures& pictures = view->shelf()->cardPictures();
    // Showing the view has already painted it once, so the reads made until now are subtracted.
    const std::size_t readsBefore = pictures.readCount();
    // repaint() paints before it returns, unlike update(), so the reads can be counted on the next
    // line. With the default picture capacity of 0, this repaint has to read the pictures again.
    view->shelf()->viewport()->repaint();
    // 1440 wide shows five cards at 338 apart.
    const std::size_t reads = pictures.readCount() - readsBefore;
    // 1440 / 338 is about 4.3: four whole cards and part of a fifth. One either way is allowed,
    // far below the 100 that painting the full list would take.
    EXPECT_GE(reads, 4u);
    EXPECT_LE(reads, 6u);
}

} // namespace
} // namespace snipwell::testing
