// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryFixture.h"

#include "fakes/FakePasteKeystroke.h"
#include "fakes/FakeScreenProvider.h"
#include "history/CardShelf.h"
#include "history/FloatingPanel.h"
#include "history/HistoryView.h"
#include "history/HistoryWindowController.h"
#include "settings/PasteSettings.h"
#include "settings/Preferences.h"

#include <QTest>

#include <functional>
#include <optional>

namespace snipwell::testing {
namespace {

// The strip over a paste that a test watches: three entries, "e1" oldest to "e3" newest; shown,
// the list is e3 e2 e1 with e2 selected.
class PasteAfterPickTest : public HistoryFixture {
protected:
    PasteAfterPickTest() {
        screens.screenList = {{{0, 0, 1440, 900}, {0, 0, 1440, 870}}};
        screens.primary = 0;
        controller = std::make_unique<HistoryWindowController>(
            *viewModel, HistoryWindowController::Services{settings, clock, screens, nullptr,
                                                          nullptr, &keystroke});
        // Visibility is sampled during the paste itself; checked after the pick, the strip would
        // be hidden whichever step came first.
        keystroke.onPaste = [this] { visibleAtPaste.push_back(controller->isVisible()); };
        for (const char* text : {"e1", "e2", "e3"})
            addText(text);
    }

public:
    // Public for the tables' lambdas.
    void showWindow() {
        controller->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->panel()));
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(controller->panel()->windowHandle(), key, modifiers);
    }

    void doubleClickCard(int position) {
        CardShelf* shelf = controller->view()->shelf();
        const QPoint centre = shelf->cardRect(position).center();
        QTest::mouseClick(shelf->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(shelf->viewport(), Qt::LeftButton, {}, centre);
    }

protected:
    FakeScreenProvider screens;
    FakePasteKeystroke keystroke;
    std::vector<bool> visibleAtPaste;
    // Declared last so that it is destroyed first, while the fakes it was given still exist.
    std::unique_ptr<HistoryWindowController> controller;
};

TEST_F(PasteAfterPickTest, EveryPickPastesOnceWithTheStoredKeyAfterTheStripHides) {
    struct Case {
        const char* name;
        std::function<void(PasteAfterPickTest&)> pick;
        std::optional<std::string> storedKey;
        PasteKey key;
        std::string copied;
    };
    // The unset case has to stay first: a case without a stored key writes nothing, so it would
    // inherit the key of the case before it. "meta+v" matches no known key and falls back to
    // Shift+Insert, as an unset one does. Card positions count from 0, so the double click on 2
    // hits e1.
    const Case cases[] = {
        {"Return, key unset", [](auto& t) { t.press(Qt::Key_Return); }, std::nullopt,
         PasteKey::ShiftInsert, "e2"},
        {"Ctrl+1, Ctrl+V chosen", [](auto& t) { t.press(Qt::Key_1, Qt::ControlModifier); },
         "ctrl+v", PasteKey::ControlV, "e3"},
        {"Ctrl+C, Shift+Insert chosen", [](auto& t) { t.press(Qt::Key_C, Qt::ControlModifier); },
         "shift+insert", PasteKey::ShiftInsert, "e2"},
        {"a double click, an unknown key", [](auto& t) { t.doubleClickCard(2); }, "meta+v",
         PasteKey::ShiftInsert, "e1"},
    };
    setPasteAfterPick(settings, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.storedKey)
            settings.setString(Preferences::pasteKey, *c.storedKey);
        keystroke.pastes.clear();
        visibleAtPaste.clear();
        // The count runs on across the cases, so each one compares with its own start.
        const int remembered = keystroke.rememberCount;
        showWindow();
        EXPECT_EQ(keystroke.rememberCount, remembered + 1) << "the target is read as it shows";

        c.pick(*this);

        EXPECT_EQ(pasteboard.current().text, c.copied);
        EXPECT_EQ(keystroke.pastes, std::vector<PasteKey>{c.key});
        EXPECT_EQ(visibleAtPaste, std::vector<bool>{false}) << "the strip hides first";
        // Rebuilds the list so that the next case again finds e3 e2 e1, whatever the pick did to
        // it.
        store->deleteAll();
        for (const char* text : {"e1", "e2", "e3"})
            addText(text);
    }
}

TEST_F(PasteAfterPickTest, TheCardsHintsSayWhetherAPickPastesAsTheStripShows) {
    using Action = HistoryCardView::PickAction;
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        setPasteAfterPick(settings, on);
        showWindow();
        EXPECT_EQ(controller->view()->shelf()->cardPickAction(), on ? Action::Paste : Action::Copy);
        press(Qt::Key_Escape);
    }
}

TEST_F(PasteAfterPickTest, NothingIsPastedWhenOffOrWhenNothingWasPicked) {
    const std::string missingPicture = folder.filePath("gone.png").toStdString();
    addImage(missingPicture, "", "hash-of-gone");
    struct Case {
        const char* name;
        bool on;
        std::function<void(PasteAfterPickTest&)> act;
    };
    // The picture first: the copy of the case "off" lists its entry first.
    const Case cases[] = {
        {"a picture whose file is gone", true,
         [](auto& t) { t.press(Qt::Key_1, Qt::ControlModifier); }},
        {"off", false, [](auto& t) { t.press(Qt::Key_Return); }},
        {"Escape", true, [](auto& t) { t.press(Qt::Key_Escape); }},
        {"Ctrl+9 beyond the list", true, [](auto& t) { t.press(Qt::Key_9, Qt::ControlModifier); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPasteAfterPick(settings, c.on);
        showWindow();
        c.act(*this);
        controller->hide();
        EXPECT_TRUE(keystroke.pastes.empty());
    }
    EXPECT_EQ(keystroke.rememberCount, 3) << "off, nothing is read";
}

TEST_F(PasteAfterPickTest, NoTargetIsReadOverAnotherWindowOfTheProgramOrWithoutSupport) {
    setPasteAfterPick(settings, true);
    QWidget preferences;
    preferences.show();
    preferences.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preferences));
    showWindow();
    // The setting is on, so it is the program's own active window that prevents the read; any
    // earlier target is forgotten instead.
    EXPECT_EQ(keystroke.rememberCount, 0);
    EXPECT_EQ(keystroke.forgetCount, 1);
    controller->hide();
    preferences.hide();

    // With the other window hidden, the unsupported session is the only reason left to forget.
    keystroke.supportValue = PasteSupport::WaylandSession;
    showWindow();
    EXPECT_EQ(keystroke.rememberCount, 0);
    EXPECT_EQ(keystroke.forgetCount, 2);
}

} // namespace
} // namespace snipwell::testing
