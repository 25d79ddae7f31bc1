#include "hotkey/ShortcutRecorderView.h"
#include "fakes/InMemorySettingsStore.h"
#include "hotkey/ShortcutRecorder.h"
#include "settings/Preferences.h"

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
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void click() { QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center()); }

    testing::InMemorySettingsStore settings;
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

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::int64_t keyCode;
    std::int64_t carbon;
    QString shown;
};

TEST_F(ShortcutRecorderViewTest, RecordsTheKeyWithItsModifiersIntoBothSettings) {
    const KeyCase cases[] = {
        {Qt::Key_A, Qt::ShiftModifier, 0, 512, QStringLiteral("Shift+A")},
        {Qt::Key_Space, Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier, 49, 6400,
         QStringLiteral("Super+Ctrl+Alt+Space")},
        {Qt::Key_Escape, Qt::NoModifier, 53, 0, QStringLiteral("Esc")},
        {Qt::Key_B, Qt::MetaModifier | Qt::ShiftModifier, 11, 768, QStringLiteral("Super+Shift+B")},
        {Qt::Key_F5, Qt::KeypadModifier, 96, 0, QStringLiteral("F5")},
    };
    for (const auto& [key, modifiers, keyCode, carbon, shown] : cases) {
        click();
        ASSERT_EQ(view->displayedText(), QStringLiteral("Recording..."));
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
    EXPECT_FALSE(settings.hasStoredValue(Preferences::hotkeyKeyCode));
    QTest::keyClick(view, Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(settings.integer(Preferences::hotkeyKeyCode), 0);
    EXPECT_EQ(settings.integer(Preferences::hotkeyModifiers), 512);
}

TEST_F(ShortcutRecorderViewTest, TabIsRecordedInsteadOfMovingTheFocus) {
    click();
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(settings.integer(Preferences::hotkeyKeyCode), 48);
    EXPECT_EQ(view->displayedText(), QStringLiteral("Tab"));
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
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(view->isRecording());
    QTest::keyClick(view, Qt::Key_B, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(settings.integer(Preferences::hotkeyKeyCode), 11);
    EXPECT_EQ(view->displayedText(), QStringLiteral("Super+Shift+B"));
}

TEST_F(ShortcutRecorderViewTest, FocusMovingElsewhereCancels) {
    click();
    other->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(view->isRecording());
    EXPECT_EQ(settings.writeCount(), 0);
}

TEST_F(ShortcutRecorderViewTest, FocusGainedByTheKeyboardStartsRecording) {
    other->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(other, Qt::Key_Tab);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_TRUE(view->isRecording());
}

TEST_F(ShortcutRecorderViewTest, TabbingThroughTheWindowPassesByWithoutRecordingTab) {
    other->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(view->isRecording());
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_FALSE(view->isRecording());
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
    settings.setInteger(Preferences::hotkeyKeyCode, 11);
    settings.setInteger(Preferences::hotkeyModifiers, 4096);
    EXPECT_EQ(view->displayedText(), QStringLiteral("Ctrl+B"));
    // A stored 0 is shown as it is: the A key, no modifiers.
    settings.setInteger(Preferences::hotkeyKeyCode, 0);
    settings.setInteger(Preferences::hotkeyModifiers, 0);
    EXPECT_EQ(view->displayedText(), QStringLiteral("A"));
}

TEST_F(ShortcutRecorderViewTest, ReportsEachChangedValueOnce) {
    int changes = 0;
    recorder->onBindingChanged = [&] { ++changes; };
    click();
    QTest::keyClick(view, Qt::Key_B, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(changes, 1) << "only the key code changed from Super+Shift+V";
    click();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(changes, 3);
}

} // namespace
} // namespace snipwell
