// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkey/ShortcutRecorderView.h"
#include "fakes/FakeHotKeyRegistrar.h"
#include "fakes/InMemorySettingsStore.h"
#include "hotkey/HotKeyManager.h"
#include "hotkey/HotkeySettingsObserver.h"
#include "hotkey/ShortcutRecorder.h"
#include "settings/Preferences.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace snipwell {
namespace {

// Drives the recorder's view with real Qt mouse, key and focus events in a shown window and checks
// what reaches the settings store, the displayed text and the callbacks. A click or keyboard focus
// starts a recording, an accepted key writes the key code and modifiers, and the view then shows
// the stored combination. The window must be active before a test begins, because focus decides
// when recordings start and end. A second control gives the focus somewhere else to go.
class ShortcutRecorderViewTest : public ::testing::Test {
protected:
    ShortcutRecorderViewTest() {
        auto* layout = new QVBoxLayout(&window);
        recorder = std::make_unique<ShortcutRecorder>(settings, &window);
        view = recorder->view();
        other = new QLineEdit(&window);
        layout->addWidget(view);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // A widget gets keyboard focus only in an active window, so the focus tests depend on this
        // wait. It is an EXPECT because googletest's ASSERT macros return from the function and
        // can't be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void click() { QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center()); }

    testing::InMemorySettingsStore settings;
    // Declared before recorder, so the recorder is destroyed while its parent window still exists.
    // The window deletes its child other, which is why that is a plain pointer.
    QWidget window;
    std::unique_ptr<ShortcutRecorder> recorder;
    ShortcutRecorderView* view = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(ShortcutRecorderViewTest, ShowsTheDefaultAndIsTheSizeOfASmallControl) {
    EXPECT_EQ(view->displayedText(), QStringLiteral("Super+Shift+V"));
    EXPECT_EQ(view->sizeHint(), QSize(140, 22));
    EXPECT_FALSE(view->isRecording()) << "activating the window starts no recording";
}

// One key press and its expected result. keyCode is the stored key number and carbon the sum of
// the modifier bits: Super 256, Shift 512, Alt 2048, Ctrl 4096. Ctrl+Shift is thus 4096 + 512 =
// 4608, and Super+Ctrl+Alt is 256 + 4096 + 2048 = 6400.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::int64_t keyCode;
    std::int64_t carbon;
    QString shown;
};

TEST_F(ShortcutRecorderViewTest, RecordsTheKeyWithItsModifiersIntoBothSettings) {
    // The F5 row carries Qt's keypad flag as well, which must add nothing to the stored 2048.
    // Print has no Mac key code, so it is stored as 256 plus its evdev number 99, giving 355.
    const KeyCase cases[] = {
        {Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, 0, 4608,
         QStringLiteral("Ctrl+Shift+A")},
        {Qt::Key_Space, Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier, 49, 6400,
         QStringLiteral("Super+Ctrl+Alt+Space")},
        {Qt::Key_Escape, Qt::ControlModifier, 53, 4096, QStringLiteral("Ctrl+Esc")},
        {Qt::Key_B, Qt::MetaModifier | Qt::ShiftModifier, 11, 768, QStringLiteral("Super+Shift+B")},
        {Qt::Key_F5, Qt::KeypadModifier | Qt::AltModifier, 96, 2048, QStringLiteral("Alt+F5")},
        // Keys beyond the Mac keyboard's, by their X11 names.
        {Qt::Key_F13, Qt::MetaModifier, 105, 256, QStringLiteral("Super+F13")},
        {Qt::Key_Print, Qt::ControlModifier, 355, 4096, QStringLiteral("Ctrl+Print")},
        {Qt::Key_Pause, Qt::AltModifier, 375, 2048, QStringLiteral("Alt+Pause")},
        {Qt::Key_Menu, Qt::MetaModifier, 110, 256, QStringLiteral("Super+Menu")},
    };
    for (const auto& [key, modifiers, keyCode, carbon, shown] : cases) {
        // The rows share one view, so each click starts a recording only if the row before it
        // ended its own; a recording left open would be cancelled here instead.
        click();
        ASSERT_EQ(view->displayedText(), QStringLiteral("正在录制..."));
        QTest::keyClick(view, key, modifiers);
        EXPECT_FALSE(view->isRecording());
        EXPECT_EQ(settings.integer(Preferences::hotkeyKeyCode), keyCode);
        EXPECT_EQ(settings.integer(Preferences::hotkeyModifiers), carbon);
        EXPECT_EQ(view->displayedText(), shown);
        EXPECT_FALSE(view->hasFocus());
    }
}

TEST_F(ShortcutRecorderViewTest, AModifierAloneKeepsRecordingUntilARealKey) {
    click();
    QTest::keyClick(view, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Meta, Qt::MetaModifier);
    EXPECT_TRUE(view->isRecording());
    // Asks whether a value is stored rather than reading it, because an unset key code reads as 0,
    // which is also the code of the A key recorded below.
    EXPECT_FALSE(settings.hasStoredValue(Preferences::hotkeyKeyCode));
    QTest::keyClick(view, Qt::Key_A, Qt::ShiftModifier | Qt::MetaModifier);
    EXPECT_EQ(settings.integer(Preferences::hotkeyKeyCode), 0);
    EXPECT_EQ(settings.integer(Preferences::hotkeyModifiers), 768);
}

TEST_F(ShortcutRecorderViewTest, ABareKeyIsRefusedWithItsReasonShownAndEscapeCancels) {
    click();
    // Shift does not count as enough of a modifier, so Shift+A is refused along with the bare
    // keys. Tab is refused here because a click began the recording; when keyboard focus began it,
    // Tab moves on instead.
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Space, Qt::NoModifier}, std::pair{Qt::Key_End, Qt::NoModifier},
          std::pair{Qt::Key_Tab, Qt::NoModifier}, std::pair{Qt::Key_A, Qt::ShiftModifier}}) {
        QTest::keyClick(view, key, modifiers);
        EXPECT_TRUE(view->isRecording()) << key;
        EXPECT_TRUE(view->hasFocus()) << "Tab after a click does not move on";
    }
    EXPECT_EQ(settings.writeCount(), 0) << "the old hotkey stays";
    EXPECT_EQ(view->displayedText(), QStringLiteral("请加 Ctrl/Alt/Super"));
    // The reason is measured in a 12 pixel font against the 140 pixel width of the size hint, so a
    // longer text may need a wider control.
    QFont font = view->font();
    font.setPixelSize(12);
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(view->displayedText()), view->sizeHint().width())
        << "the reason fits the control";
    EXPECT_FALSE(view->toolTip().isEmpty());

    // No new click is needed: the refusals left the recording open, and adding Ctrl to the Tab
    // just refused is enough to finish it. Accepting a key also clears the tooltip that explained
    // the refusal.
    QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(settings.integer(Preferences::hotkeyKeyCode), 48);
    EXPECT_EQ(view->displayedText(), QStringLiteral("Ctrl+Tab"));
    EXPECT_TRUE(view->toolTip().isEmpty());

    click();
    // Escape without modifiers cancels instead of being refused, so the Ctrl+Tab recorded above
    // stays both stored and shown.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->isRecording());
    EXPECT_FALSE(view->hasFocus());
    EXPECT_EQ(view->displayedText(), QStringLiteral("Ctrl+Tab"));
    EXPECT_EQ(settings.integer(Preferences::hotkeyKeyCode), 48);
}

TEST_F(ShortcutRecorderViewTest, ASecondClickCancelsWithoutWriting) {
    click();
    click();
    EXPECT_FALSE(view->isRecording());
    EXPECT_EQ(view->displayedText(), QStringLiteral("Super+Shift+V"));
    EXPECT_EQ(settings.writeCount(), 0);
    QTest::keyClick(view, Qt::Key_A);
    EXPECT_EQ(settings.writeCount(), 0);
}

TEST_F(ShortcutRecorderViewTest, ADoubleClickAsTheHelpTextSaysStartsRecording) {
    // Through the window, as the window system delivers it: press, release, press (which
    // the widget sees as the double click), release.
    const QPoint centre = view->mapTo(&window, view->rect().center());
    // Two separate clicks would start a recording and cancel it again, so the second press of a
    // double click must not be handled as another click.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(view->isRecording());
    QTest::keyClick(view, Qt::Key_B, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(settings.integer(Preferences::hotkeyKeyCode), 11);
    EXPECT_EQ(view->displayedText(), QStringLiteral("Super+Shift+B"));
}

TEST_F(ShortcutRecorderViewTest, FocusMovingElsewhereCancels) {
    click();
    // In an active window setFocus delivers the focus events before it returns, so the
    // cancellation can be checked at once.
    other->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(view->isRecording());
    EXPECT_EQ(settings.writeCount(), 0);
}

TEST_F(ShortcutRecorderViewTest, FocusGainedByTheKeyboardStartsRecording) {
    other->setFocus(Qt::OtherFocusReason);
    // The window has just two controls to tab between, so Tab from the last one wraps round to the
    // view.
    QTest::keyClick(other, Qt::Key_Tab);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_TRUE(view->isRecording());
}

TEST_F(ShortcutRecorderViewTest, TabbingThroughTheWindowPassesByWithoutRecordingTab) {
    other->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(view->isRecording());
    // Keyboard focus began this recording, so a plain Tab leaves the view and cancels rather than
    // being refused. Without this exception a keyboard user would be held on the control until the
    // recording ended.
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_FALSE(view->isRecording());
    // Shift+Tab arrives from Qt as Key_Backtab with the Shift modifier, so the way back needs its
    // own check.
    QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(view->isRecording());
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(settings.writeCount(), 0);
    // Any other key, Tab with Ctrl among them, is recorded.
    QTest::keyClick(other, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(settings.integer(Preferences::hotkeyKeyCode), 48);
    EXPECT_EQ(settings.integer(Preferences::hotkeyModifiers), 4096);
}

TEST_F(ShortcutRecorderViewTest, FollowsTheStoredValues) {
    // Writes to the store directly, without a recording, to show that the view takes its text from
    // the settings and follows changes made elsewhere.
    settings.setInteger(Preferences::hotkeyKeyCode, 11);
    settings.setInteger(Preferences::hotkeyModifiers, 4096);
    EXPECT_EQ(view->displayedText(), QStringLiteral("Ctrl+B"));
    // A stored 0 is shown as it is: the A key, no modifiers.
    settings.setInteger(Preferences::hotkeyKeyCode, 0);
    settings.setInteger(Preferences::hotkeyModifiers, 0);
    // A stored 0 differs from no value at all, for which the view shows Super+Shift+V.
    EXPECT_EQ(view->displayedText(), QStringLiteral("A"));
}

TEST_F(ShortcutRecorderViewTest, ReportsEachChangedRecordingOnce) {
    int changes = 0;
    // The callback refers to a local variable while the recorder belongs to the fixture and
    // outlives it, so nothing may be recorded after this body ends.
    recorder->onBindingChanged = [&] { ++changes; };
    click();
    QTest::keyClick(view, Qt::Key_B, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(changes, 1) << "only the key code changed from Super+Shift+V";
    click();
    // This changes the pair from (11, 768) to (8, 4096). Two settings are written, yet the change
    // is reported once.
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(changes, 2) << "key code and modifiers changed in one recording";
    click();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(changes, 2) << "the stored combination recorded again";
}

// The hotkey follows the recorder as in the program: each recording that changes the stored
// combination registers it once, whether it changed the key, the modifiers or both (a
// desktop that binds through a session of its own would otherwise be asked twice, the first
// time for a half-written combination).
TEST_F(ShortcutRecorderViewTest, EachRecordingRegistersTheNewCombinationOnce) {
    testing::FakeHotKeyRegistrar registrar;
    HotKeyManager manager(registrar, settings);
    // Registers the starting combination first, so that the recordings below replace an active
    // hotkey rather than add the first one.
    manager.registerStored();
    // Declared after the manager and registrar it calls into, so it stops observing before either
    // of them is destroyed.
    HotkeySettingsObserver observer(settings, [&](HotKeyCombination combination) {
        manager.reregister(combination.keyCode, combination.modifiers);
    });
    // The rows build on each other. From the default (9, 768), the first changes both values, the
    // second only the modifiers (4096 + 2048 = 6144), the third only the key, and the fourth
    // nothing, so it expects no registration.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> registered;
    } recordings[] = {
        {Qt::Key_C, Qt::ControlModifier, {"register 8 4096"}},
        {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, {"register 8 6144"}},
        {Qt::Key_B, Qt::ControlModifier | Qt::AltModifier, {"register 11 6144"}},
        {Qt::Key_B, Qt::ControlModifier | Qt::AltModifier, {}},
    };
    for (const auto& recording : recordings) {
        // Drops the calls of the initial registration and of earlier rows, so each row is compared
        // with its own calls only.
        registrar.calls.clear();
        click();
        QTest::keyClick(view, recording.key, recording.modifiers);
        std::vector<std::string> registered;
        // Compares only the entries that begin with "register"; other calls the fake logs don't
        // affect the count.
        for (const std::string& call : registrar.calls) {
            if (call.starts_with("register"))
                registered.push_back(call);
        }
        EXPECT_EQ(registered, recording.registered) << view->displayedText().toStdString();
    }
    // Replacing a hotkey must also release the old one: after three changes a single registration
    // is left.
    ASSERT_EQ(registrar.active().size(), 1u);
    EXPECT_EQ(registrar.active()[0], (testing::FakeHotKeyRegistrar::Registration{11, 6144}));
}

} // namespace
} // namespace snipwell
