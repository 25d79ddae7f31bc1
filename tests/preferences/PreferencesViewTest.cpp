// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/PreferencesView.h"
#include "fakes/InMemorySettingsStore.h"
#include "fakes/RecordingUpdateChecker.h"
#include "hotkey/ShortcutRecorderView.h"
#include "platform/system/LoginAutostart.h"
#include "preferences/ImageTextSwitch.h"
#include "preferences/PasteAfterPickControl.h"
#include "preferences/PreferencesWindow.h"
#include "settings/Preferences.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace snipwell {
namespace {

// Drives the preferences window and its controls with simulated keys and clicks, and checks what
// reaches the settings store, what the controls show and whether the texts fit. The fixture holds
// an in-memory store, a recording update checker and the view that showView builds on them; tests
// that need another session build a view of their own. Values stored before the view is built test
// how it is first filled, values stored between hide and show how it is refilled. The tests of
// size and font change the font of the whole application and set it back.
class PreferencesViewTest : public ::testing::Test {
protected:
    // The view is built here and not in the fixture's set-up, so that a test can first store the
    // values it is to open with. A failed ASSERT ends this helper only; the calling test goes on.
    void showView() {
        view = std::make_unique<PreferencesView>(settings, &updates);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Collects the value under key after every write.
    void watchIntegers(const std::string& key) {
        // The key is copied into the observer, which runs long after the caller's string may be
        // gone. The observer is not told which key was written, so a write to another key also
        // appends the current value of this one.
        settings.addObserver([this, key] { written.push_back(settings.integer(key)); });
    }

    // The store and the checker are declared before the view that is built from them. Members are
    // destroyed in reverse order, so both outlive it.
    testing::InMemorySettingsStore settings;
    testing::RecordingUpdateChecker updates;
    std::unique_ptr<PreferencesView> view;
    std::vector<std::int64_t> written;
};

TEST_F(PreferencesViewTest, WithNothingStoredShowsEmptyFieldsHalfASecondAndTheDefaultHotkey) {
    showView();
    EXPECT_EQ(view->itemCountField()->text(), QString());
    EXPECT_EQ(view->itemCountField()->placeholderText(), QStringLiteral("不限"));
    EXPECT_EQ(view->retentionDaysField()->text(), QString());
    EXPECT_EQ(view->retentionDaysField()->placeholderText(), QStringLiteral("不限"));
    // The slider counts in tenths of a second, so 5 stands for 0.5.
    EXPECT_EQ(view->pollingSlider()->value(), 5);
    EXPECT_EQ(view->pollingValueLabel()->text(), QStringLiteral("0.5 秒"));
    EXPECT_EQ(view->recorderView()->displayedText(), QStringLiteral("Super+Shift+V"));
    EXPECT_EQ(view->updateButton()->text(), QStringLiteral("检查更新"));
    EXPECT_EQ(view->width(), 680);
    EXPECT_EQ(settings.writeCount(), 0) << "showing the view writes nothing";
}

TEST_F(PreferencesViewTest, TypingStoresTheValueAtEveryKeystroke) {
    showView();
    watchIntegers(Preferences::maxItemCountKey);
    QTest::keyClicks(view->itemCountField(), "500");
    // Comparing the whole list also shows that a keystroke writes just once; a second write would
    // repeat a number.
    EXPECT_EQ(written, (std::vector<std::int64_t>{5, 50, 500}));
}

// A refused text leaves the stored limit as it was and says why under its field; the next
// keystroke that makes a whole number again stores it and takes the words away.
TEST_F(PreferencesViewTest, TextThatIsNoWholeNumberInRangeIsRefusedWithAWordWhy) {
    // The rows point at widgets owned by the view, so they hold only until showView is called
    // again and replaces it.
    struct Case {
        QLineEdit* field;
        QLabel* problem;
        const char* typed;
        QString why;
    };
    showView();
    QLineEdit* count = view->itemCountField();
    QLineEdit* days = view->retentionDaysField();
    const Case cases[] = {
        {count, view->itemCountProblem(), "ab-3.5x", "请填写条数（整数），留空表示不限。未保存。"},
        {count, view->itemCountProblem(), "-5", "不能为负数；留空或填 0 表示不限。未保存。"},
        {count, view->itemCountProblem(), "2.5", "条数须为整数。未保存。"},
        {count, view->itemCountProblem(), "99999999", "最多 1000000 条；留空表示不限。未保存。"},
        {days, view->retentionDaysProblem(), "abc", "请填写天数（整数），留空表示不限。未保存。"},
        {days, view->retentionDaysProblem(), "1.5", "天数须为整数。未保存。"},
        {days, view->retentionDaysProblem(), "40000", "最多 36500 天；留空表示不限。未保存。"},
    };
    // Typed, each keystroke of the text that came in a report is refused.
    settings.setInteger(Preferences::maxItemCountKey, 99);
    // The text has digits in it on purpose: a field that silently dropped the letters and the sign
    // would store 3 on the way, and 99 would be lost.
    QTest::keyClicks(count, "ab-3.5x");
    EXPECT_EQ(settings.integer(Preferences::maxItemCountKey), 99);
    EXPECT_TRUE(view->itemCountProblem()->isVisible());

    // Pasted, the text as a whole is refused.
    for (const auto& [field, problem, typed, why] : cases) {
        SCOPED_TRACE(typed);
        // Both limits start each row from 99, which no row types, so a write to either key, the
        // wrong one included, shows up below.
        settings.setInteger(Preferences::maxItemCountKey, 99);
        settings.setInteger(Preferences::maxRetentionDaysKey, 99);
        field->selectAll();
        // The clipboard brings the text in as one change. Typed key by key, 2.5 would store 2 on
        // its way and 40000 would store 4, 40, 400 and 4000 before the last digit is refused.
        QGuiApplication::clipboard()->setText(QString::fromLatin1(typed));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), QString::fromLatin1(typed)) << "the text stays to be corrected";
        EXPECT_EQ(settings.integer(Preferences::maxItemCountKey), 99);
        EXPECT_EQ(settings.integer(Preferences::maxRetentionDaysKey), 99);
        EXPECT_TRUE(problem->isVisible());
        EXPECT_EQ(problem->text(), why);

        // Selecting changes no text, and typing over the selection replaces it in one change, so a
        // single write is expected for the key 7.
        const int writes = settings.writeCount();
        field->selectAll();
        QTest::keyClicks(field, "7");
        EXPECT_EQ(settings.integer(field == count ? Preferences::maxItemCountKey
                                                  : Preferences::maxRetentionDaysKey),
                  7);
        EXPECT_EQ(settings.writeCount(), writes + 1);
        EXPECT_FALSE(problem->isVisible());
    }
    // Both refusals are gone when the view shows the stored values again.
    QTest::keyClicks(count, "x");
    view->hide();
    view->show();
    EXPECT_FALSE(view->itemCountProblem()->isVisible());
    // The last row was one for the days, so its 7 went to the other key and the count kept the 99
    // set at the row's start. The refused x was never stored, which is why filling the field again
    // drops it together with its message.
    EXPECT_EQ(count->text(), QStringLiteral("99"));
}

TEST_F(PreferencesViewTest, FieldsAreFilledFromTheStoreAtEachAppearance) {
    settings.setInteger(Preferences::maxItemCountKey, 200);
    showView();
    EXPECT_EQ(view->itemCountField()->text(), QStringLiteral("200"));

    // Clearing stores 0, which the next appearance shows as an empty field.
    view->itemCountField()->selectAll();
    QTest::keyClick(view->itemCountField(), Qt::Key_Backspace);
    EXPECT_EQ(settings.integer(Preferences::maxItemCountKey), 0);
    // Written while the view is visible, but looked at only after the next show, since that is
    // when the fields are promised to follow the store.
    settings.setInteger(Preferences::maxRetentionDaysKey, 30);
    view->hide();
    view->show();
    EXPECT_EQ(view->itemCountField()->text(), QString());
    EXPECT_EQ(view->retentionDaysField()->text(), QStringLiteral("30"));
}

TEST_F(PreferencesViewTest, TheSliderStoresTenthsOfASecondAtItsEnds) {
    showView();
    // Home and End reach the ends whatever the slider's width in pixels. Position 1 is stored as
    // 0.1 and position 50 as 5.0, so one step left from the end gives 49, stored as 4.9.
    QTest::keyClick(view->pollingSlider(), Qt::Key_Home);
    EXPECT_DOUBLE_EQ(settings.doubleValue(Preferences::clipboardPollingInterval), 0.1);
    EXPECT_EQ(view->pollingValueLabel()->text(), QStringLiteral("0.1 秒"));
    QTest::keyClick(view->pollingSlider(), Qt::Key_End);
    EXPECT_DOUBLE_EQ(settings.doubleValue(Preferences::clipboardPollingInterval), 5.0);
    EXPECT_EQ(view->pollingValueLabel()->text(), QStringLiteral("5.0 秒"));
    QTest::keyClick(view->pollingSlider(), Qt::Key_Left);
    EXPECT_DOUBLE_EQ(settings.doubleValue(Preferences::clipboardPollingInterval), 4.9);
}

TEST_F(PreferencesViewTest, TheSliderFollowsTheStoredInterval) {
    settings.setDouble(Preferences::clipboardPollingInterval, 2.0);
    showView();
    EXPECT_EQ(view->pollingSlider()->value(), 20);
    EXPECT_EQ(view->pollingValueLabel()->text(), QStringLiteral("2.0 秒"));
    // The single write counted below is the test's own. Moving the slider to 3 changes its value
    // just as a user would, and if that were stored again the count would rise by two. The view
    // stays visible throughout, so the slider follows the store without a new appearance.
    const int writes = settings.writeCount();
    settings.setDouble(Preferences::clipboardPollingInterval, 0.3);
    EXPECT_EQ(view->pollingSlider()->value(), 3);
    EXPECT_EQ(settings.writeCount(), writes + 1) << "following the store does not write back";
}

TEST(PreferencesPollingTest, TheIntervalIsGreyedWithANoteWhereTheSessionReportsEveryChange) {
    using Watch = ClipboardWatch;
    testing::InMemorySettingsStore settings;
    const std::pair<Watch, QString> cases[] = {
        {Watch::Reported,
         "这个桌面会在剪贴板内容变化时立即通知 Snipwell，无需定时检查，此间隔不起作用。"},
        {Watch::Polled, "这个桌面不会通知剪贴板的变化，Snipwell 按此间隔定时检查剪贴板。建议保持 "
                        "0.5 秒。数值过大可能漏掉短时间内连续复制的内容；数值过小可能增加不必要的"
                        "性能开销。"},
    };
    for (const auto& [watch, note] : cases) {
        // The session is filled by position here, so this line depends on the order of the members
        // of PreferencesSession, unlike the tests that name them.
        PreferencesView view(settings, nullptr, {PasteSupport::Available, watch, std::nullopt});
        EXPECT_EQ(view.pollingSlider()->isEnabled(), watch == Watch::Polled);
        // The view is never shown in this test. findChildren finds labels regardless of that, so
        // the note can be looked up by its full text.
        const auto labels = view.findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) {
            return label->text() == note;
        })) << note.toStdString();
    }
}

TEST_F(PreferencesViewTest, ThePressedUpdateButtonSaysACheckRunsUntilItHasItsAnswer) {
    showView();
    QPushButton* button = view->updateButton();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(updates.calls.empty()) << "the check starts as a separate task";
    EXPECT_EQ(button->text(), QStringLiteral("正在检查..."));
    EXPECT_FALSE(button->isEnabled());
    // This click falls on the disabled button and is lost, which is why the list awaited next
    // holds one check and not two. The wait itself runs the event loop, and that lets the queued
    // check start.
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(updates.calls, std::vector<bool>{true});

    // Runs the callback the checker was given, in place of a real answer. The button has to
    // recover from this alone, and the click that follows proves that a second check can start.
    updates.pendingAnswers.front()();
    EXPECT_EQ(button->text(), QStringLiteral("检查更新"));
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(updates.calls, (std::vector<bool>{true, true}));
}

TEST_F(PreferencesViewTest, WithoutAnUpdateCheckerTheButtonDoesNothing) {
    PreferencesView bare(settings, nullptr);
    bare.show();
    QTest::mouseClick(bare.updateButton(), Qt::LeftButton);
    // A press starts its check from the event loop, so the events have to run before the button is
    // looked at. Without this the test would end before the absent checker could matter.
    QCoreApplication::processEvents();
    EXPECT_EQ(bare.updateButton()->text(), QStringLiteral("检查更新"));
    EXPECT_TRUE(bare.updateButton()->isEnabled());
}

TEST_F(PreferencesViewTest, RecordingAHotkeyWritesBothSettingsAndReportsTheChangeOnce) {
    showView();
    int changes = 0;
    view->onHotkeyChanged = [&] { ++changes; };
    auto* recorder = view->recorderView();
    // The click puts the recorder into recording; the key combination sent next is then taken as
    // the new hotkey.
    QTest::mouseClick(recorder, Qt::LeftButton, {}, recorder->rect().center());
    QTest::keyClick(recorder, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(settings.integer(Preferences::hotkeyKeyCode), 11);
    EXPECT_EQ(settings.integer(Preferences::hotkeyModifiers), 0x1800);
    // Key and modifiers are stored under two keys, yet one recording is one change. Counting
    // writes to the store would give more than this callback may report.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(recorder->displayedText(), QStringLiteral("Ctrl+Alt+B"));
}

TEST_F(PreferencesViewTest, ATakenHotkeyIsSaidBesideTheRecorderUntilAFreeOneIsRecorded) {
    showView();
    QLabel* note = view->hotkeyControl()->takenNote();
    EXPECT_FALSE(note->isVisible());
    view->showHotkeyState({.taken = true, .desktopBinding = std::nullopt});
    ASSERT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QStringLiteral("此快捷键已被其他程序占用，请换一个。"));
    // Both rectangles are mapped into the view's coordinates, because a widget's own position is
    // relative to its parent and the two parents may differ.
    const QRect recorder(view->recorderView()->mapTo(view.get(), QPoint()),
                         view->recorderView()->size());
    const QRect shown(note->mapTo(view.get(), QPoint()), note->size());
    EXPECT_GE(shown.left(), recorder.right()) << "to the right of the recorder";
    // Two vertical ranges overlap when each begins above the other's end. A recorder from 100 to
    // 130 and a note from 105 to 125 pass, as 105 is less than 130 and 100 less than 125, so the
    // heights need not be equal.
    EXPECT_TRUE(shown.top() < recorder.bottom() && recorder.top() < shown.bottom()) << "in its row";
    EXPECT_LE(shown.right(), view->width());
    // The default state carries neither a conflict nor a binding of the desktop's, and so takes
    // the note away.
    view->showHotkeyState({});
    EXPECT_FALSE(note->isVisible());
}

TEST_F(PreferencesViewTest, TheKeyTheDesktopBindsInsteadIsSaidBelowTheRecorderWithWhereToChangeIt) {
    showView();
    QLabel* note = view->hotkeyControl()->desktopNote();
    view->showHotkeyState({.desktopBinding = "Meta+Shift+V"});
    // Lets the layout make room for the note, so that the positions read below are the settled
    // ones.
    QCoreApplication::processEvents();
    ASSERT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(),
              QStringLiteral("桌面实际用 Meta+Shift+V 打开历史记录。要换成上面的快捷键，请在桌面"
                             "的键盘快捷键设置中修改 Snipwell 的快捷键。"));
    const QRect recorder(view->recorderView()->mapTo(view.get(), QPoint()),
                         view->recorderView()->size());
    const QRect shown(note->mapTo(view.get(), QPoint()), note->size());
    EXPECT_GE(shown.top(), recorder.bottom()) << "below the recorder";
    EXPECT_LE(shown.right(), view->width());
    // The text wraps, so the height it needs depends on the width it was given; a label lower than
    // that would lose its last lines.
    EXPECT_GE(shown.height(), note->heightForWidth(shown.width())) << "nothing cut off";
    // An empty binding differs from an absent one: empty says that the desktop assigned no key and
    // has a text of its own, while absent shows no note.
    view->showHotkeyState({.taken = false, .desktopBinding = ""});
    EXPECT_EQ(note->text(),
              QStringLiteral("桌面没有给打开历史记录分配按键，这个快捷键可能已被桌面的其他快捷键"
                             "占用。请换一个，或在桌面的键盘快捷键设置中为 Snipwell 设置按键。"));
    // Another program holding the stored combination is what the user is to act on first.
    view->showHotkeyState({.taken = true, .desktopBinding = "Meta+Shift+V"});
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(view->hotkeyControl()->takenNote()->isVisible());
    view->showHotkeyState({});
    EXPECT_FALSE(note->isVisible());
}

TEST_F(PreferencesViewTest, TheLanguageChoiceShowsTheStoredValueAndStoresTheOneChosen) {
    settings.setString(Preferences::language, "en");
    showView();
    QComboBox* box = view->languageField();
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), QStringLiteral("跟随系统"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("中文"));
    EXPECT_EQ(box->itemText(2), QStringLiteral("English"));
    EXPECT_EQ(box->currentIndex(), 2);
    const QList<QLabel*> labels = view->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text() == QStringLiteral("更改将在下次启动 Snipwell 时生效。");
    })) << "the note beside the choice";

    box->setFocus();
    // The entries stand for system, zh and en in this order. From index 2 the first Up therefore
    // stores zh and the second system; the store gets these codes and not the texts shown.
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(settings.string(Preferences::language), "zh");
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(settings.string(Preferences::language), "system");
}

TEST_F(PreferencesViewTest, TheExcludedApplicationsAreShownAndStoredLineByLine) {
    settings.setString(Preferences::excludedApplications, "KeePassXC");
    showView();
    QPlainTextEdit* field = view->excludedApplicationsField();
    EXPECT_EQ(field->toPlainText(), QStringLiteral("KeePassXC"));
    const int writes = settings.writeCount();
    field->setFocus();
    // Typing goes in where the cursor stands. From the start of the text the new name would land
    // before the stored one, and the expected order would not come about.
    field->moveCursor(QTextCursor::End);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, "Bitwarden");
    EXPECT_EQ(settings.string(Preferences::excludedApplications), "KeePassXC\nBitwarden");
    EXPECT_GT(settings.writeCount(), writes);

    // Shown again, the field reads the store; filling it writes nothing.
    view->hide();
    settings.setString(Preferences::excludedApplications, "");
    // Counted after the test's own write, so that a higher number below could come only from
    // showing the view.
    const int before = settings.writeCount();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_EQ(field->toPlainText(), QString());
    EXPECT_EQ(settings.writeCount(), before);
}

TEST_F(PreferencesViewTest, AnUnknownStoredLanguageShowsFollowTheSystem) {
    settings.setString(Preferences::language, "klingon");
    showView();
    // An unknown code selects a real entry; a combo box with no entry chosen would report -1 and
    // show nothing.
    EXPECT_EQ(view->languageField()->currentIndex(), 0);
}

TEST_F(PreferencesViewTest, ThePasteAfterPickIsOffByDefaultAndStoresTheSwitchAndTheKey) {
    showView();
    PasteAfterPickControl* control = view->pasteAfterPickControl();
    EXPECT_EQ(control->switchBox()->text(), QStringLiteral("选中后自动粘贴"));
    EXPECT_FALSE(control->switchBox()->isChecked());
    EXPECT_EQ(control->keyField()->currentText(), QStringLiteral("Shift+Insert"));
    // A view made without a session counts pasting as available, so no label with a reason exists
    // at all and callers have to expect null.
    EXPECT_EQ(control->reasonLabel(), nullptr);
    EXPECT_EQ(settings.writeCount(), 0);

    QTest::mouseClick(control->switchBox(), Qt::LeftButton);
    EXPECT_EQ(settings.integer(Preferences::pasteAfterPick), 1);
    control->keyField()->setFocus();
    // Down moves from the first key to the one after it. The field shows a readable name such as
    // Shift+Insert, while the store keeps a lower-case code, here ctrl+v.
    QTest::keyClick(control->keyField(), Qt::Key_Down);
    EXPECT_EQ(settings.string(Preferences::pasteKey), "ctrl+v");

    // Shown again, both follow the store.
    view->hide();
    settings.setInteger(Preferences::pasteAfterPick, 0);
    settings.setString(Preferences::pasteKey, "shift+insert");
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_FALSE(control->switchBox()->isChecked());
    EXPECT_EQ(control->keyField()->currentText(), QStringLiteral("Shift+Insert"));
}

TEST_F(PreferencesViewTest, RecordingTheMouseSelectionIsOffByDefaultAndStoredAtEachToggle) {
    showView();
    QCheckBox* box = view->primarySelectionSwitch();
    EXPECT_EQ(box->text(), QStringLiteral("记录鼠标选中的文本"));
    EXPECT_FALSE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(settings.integer(Preferences::recordPrimarySelection), 1);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(settings.integer(Preferences::recordPrimarySelection), 0);

    // Shown again, it follows the store; showing it writes nothing.
    view->hide();
    settings.setInteger(Preferences::recordPrimarySelection, 1);
    // Taken between the test's write and the show, so it catches a switch that stores its state
    // again when it is filled.
    const int before = settings.writeCount();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(settings.writeCount(), before);
}

TEST(PrimarySelectionSwitchTest, WhereTheDesktopOffersNoMouseSelectionTheSwitchIsGreyedAndOff) {
    testing::InMemorySettingsStore settings;
    // Stored as on, so that the unchecked box below can come only from what the session offers.
    settings.setInteger(Preferences::recordPrimarySelection, 1);
    PreferencesSession session;
    session.mouseSelection = MouseSelection::NotOffered;
    PreferencesView view(settings, nullptr, session);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCheckBox* box = view.primarySelectionSwitch();
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    const auto labels = view.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text() == QStringLiteral("这个桌面不提供鼠标选中的文本（它的 data control "
                                               "没有 PRIMARY 选区），没有可记录的内容。");
    }));
    EXPECT_EQ(settings.integer(Preferences::recordPrimarySelection), 1)
        << "the choice stays for a desktop that offers it";
}

TEST(ExcludedApplicationsRowTest, WhereNativeCopiesNameNoApplicationTheNoteSaysExclusionNeedsIt) {
    const QString needsIt = QStringLiteral(
        "这个桌面不告诉原生 Wayland 应用的复制来自哪个应用，排除只对 X11 应用有效。");
    for (const auto sources : {CopySources::Named, CopySources::X11Only}) {
        testing::InMemorySettingsStore settings;
        PreferencesSession session;
        session.copySources = sources;
        PreferencesView view(settings, nullptr, session);
        const auto labels = view.findChildren<QLabel*>();
        const bool said = std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) {
            // Looks for the sentence inside a label's text and not for the whole text, as the note
            // may say more than this.
            return label->text().contains(needsIt);
        });
        // One check covers both sources: the sentence has to be there for X11Only and has to be
        // missing for Named, where it would mislead.
        EXPECT_EQ(said, sources == CopySources::X11Only);
    }
}

// Reads the file as raw bytes, so that a comparison sees just what lies on the disk. A file that
// cannot be opened gives an empty string and no error.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(PreferencesViewTest, StartAtLoginWritesAndRemovesTheUsersEntryAndShowsItAtEachAppearance) {
    QTemporaryDir configHome;
    ASSERT_TRUE(configHome.isValid());
    // The folder lies inside a temporary one, so the login entries of whoever runs the tests stay
    // untouched. It does not exist yet, which means that the first click has to create it as well.
    const LoginAutostart autostart(configHome.filePath("autostart").toStdString());
    const std::string entry = autostart.entryPath();
    PreferencesView shown(settings, &updates, PreferencesSession{.autostart = autostart});
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    QCheckBox* box = shown.startAtLoginSwitch();
    EXPECT_EQ(box->text(), QStringLiteral("登录时启动"));
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(box->isChecked()) << "no entry: off";
    EXPECT_FALSE(std::filesystem::exists(entry)) << "opening writes nothing";

    // Capturing starts after the view is shown, so the two lines expected below belong to the two
    // clicks.
    testing::LogCapture log;
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(contentsOf(entry), autostartEntryText());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[Preferences] Start at login is on: wrote " + entry,
                               "[Preferences] Start at login is off: removed " + entry,
                           }));

    // Shown again, it follows the file, whoever wrote it: an entry, then one the desktop's
    // settings turned off.
    const std::pair<std::string, bool> files[] = {
        {autostartEntryText(), true},
        {autostartEntryText() + "Hidden=true\n", false},
    };
    for (const auto& [text, on] : files) {
        shown.hide();
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before show reads it. The view is hidden meanwhile, which leaves the next
        // appearance as the moment to notice the file.
        std::ofstream(entry, std::ios::binary) << text;
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        // The second text is a complete entry with Hidden=true added, so the file exists and the
        // box must still be off: its content decides, not its presence.
        EXPECT_EQ(box->isChecked(), on) << text;
        EXPECT_EQ(contentsOf(entry), text) << "showing changes no file";
    }
}

TEST(StartAtLoginSwitchTest, AFailedWriteLeavesTheSwitchOffAndSaysWhyAndNoFolderGreysIt) {
    testing::InMemorySettingsStore settings;
    QTemporaryDir configHome;
    ASSERT_TRUE(configHome.isValid());
    // A file stands where the autostart folder belongs.
    const std::string folder = configHome.filePath("autostart").toStdString();
    // A plain file in the folder's place makes the write fail for every user. Withdrawn
    // permissions would not stop a test run as root.
    std::ofstream(folder) << "not a folder\n";
    const LoginAutostart blocked(folder);
    PreferencesView view(settings, nullptr, PreferencesSession{.autostart = blocked});
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    testing::LogCapture log;
    QTest::mouseClick(view.startAtLoginSwitch(), Qt::LeftButton);
    EXPECT_FALSE(view.startAtLoginSwitch()->isChecked());
    ASSERT_EQ(log.lines().size(), 1U);
    // The wording of the cause comes from the system, so turnOn is called once more to obtain it.
    // It fails in the same way, as the file is still in place, and the number of log lines has
    // been checked before this call.
    EXPECT_EQ(log.lines()[0], "[Preferences] ERROR: Cannot write the autostart entry " +
                                  blocked.entryPath() + ": " + blocked.turnOn()->text);

    // A view made without a session knows no autostart folder, which is the case that disables the
    // switch.
    PreferencesView withoutFolder(settings, nullptr);
    EXPECT_FALSE(withoutFolder.startAtLoginSwitch()->isEnabled());
    EXPECT_FALSE(withoutFolder.startAtLoginSwitch()->isChecked());
}

TEST(ImageTextSwitchTest, OnByDefaultWritesTheChoiceAndIsGreyedWithTheReasonWhereItCannotRead) {
    testing::InMemorySettingsStore settings;
    PreferencesView view(settings, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCheckBox* box = view.imageTextSwitch();
    EXPECT_EQ(box->text(), "识别图片中的文字");
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    // The switch starts on with nothing stored, so the first click stores 0 and not 1.
    EXPECT_EQ(settings.integer(Preferences::readTextInImages), 0);
    view.hide();
    view.show();
    EXPECT_FALSE(box->isChecked());

    const std::pair<ImageTextSupport, QString> cases[] = {
        {ImageTextSupport::NoReader, "未安装文字识别程序 snipwell-read-text"},
        {ImageTextSupport::NoLanguageData, "tesseract-ocr-chi-sim"},
    };
    // The click above left 0. With 1 stored, an unchecked box below can come only from the missing
    // support.
    settings.setInteger(Preferences::readTextInImages, 1);
    for (const auto& [support, note] : cases) {
        const QString& reason = note;
        PreferencesView greyed(settings, nullptr,
                               PreferencesSession{.autostart = std::nullopt, .imageText = support});
        EXPECT_FALSE(greyed.imageTextSwitch()->isEnabled());
        EXPECT_FALSE(greyed.imageTextSwitch()->isChecked());
        const auto labels = greyed.findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* label) {
            // Part of the text is enough: the second row gives just the name of the package that
            // the reason has to mention.
            return label->text().contains(reason);
        })) << reason.toStdString();
    }
}

TEST(PasteAfterPickControlTest, WithoutSupportBothAreGreyedWithTheReasonBeside) {
    testing::InMemorySettingsStore settings;
    settings.setInteger(Preferences::pasteAfterPick, 1);
    const std::pair<PasteSupport, QString> cases[] = {
        {PasteSupport::WaylandSession, "Wayland 下没有无需授权就向其他应用发送按键的标准方式。"},
        {PasteSupport::NoXTest, "X 服务器没有 XTEST 扩展，无法发送粘贴键。"},
        {PasteSupport::NoDisplay, "没有可用的 X11 显示，无法发送粘贴键。"},
    };
    for (const auto& [support, reason] : cases) {
        PasteAfterPickControl control(settings, support);
        EXPECT_FALSE(control.switchBox()->isEnabled());
        EXPECT_FALSE(control.keyField()->isEnabled());
        // Here greying keeps the stored choice in view, unlike the switches for image text and the
        // mouse selection, which show off when they are greyed.
        EXPECT_TRUE(control.switchBox()->isChecked()) << "the stored choice still shows";
        ASSERT_NE(control.reasonLabel(), nullptr);
        EXPECT_EQ(control.reasonLabel()->text(), reason);
    }
}

TEST(PreferencesWindowTest, IsAFixedToolWindowWithItsTitleThatHidesWhenClosed) {
    testing::InMemorySettingsStore settings;
    PreferencesWindow window(settings, nullptr);
    window.present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Snipwell 偏好设置"));
    EXPECT_EQ(window.windowType(), Qt::Tool) << "no taskbar entry";
    // Equal smallest and largest sizes leave nothing to resize.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    // Puts in a text that is no number and so is not stored. Closing only hides the window, so the
    // same field is still there afterwards and has to be filled from the store again.
    window.view()->itemCountField()->setText(QStringLiteral("typed"));
    window.close();
    EXPECT_FALSE(window.isVisible());
    window.present();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.view()->itemCountField()->text(), QString()) << "refilled from the store";
}

TEST(PreferencesWindowTest, EscapeClosesTheWindowOnceAHotkeyRecordingIsCancelled) {
    testing::InMemorySettingsStore settings;
    PreferencesWindow window(settings, nullptr);
    window.present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Waits until the first field has received the focus, so that its late arrival cannot take the
    // focus from the recorder after the click below.
    QTRY_COMPARE(QApplication::focusWidget(), window.view()->itemCountField());

    auto* recorder = window.view()->recorderView();
    QTest::mouseClick(recorder, Qt::LeftButton, {}, recorder->rect().center());
    ASSERT_TRUE(recorder->isRecording());
    QTest::keyClick(recorder, Qt::Key_Escape);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(window.isVisible()) << "the first Escape only ends the recording";
    // The same key to the same widget now has another effect: with no recording left to cancel, it
    // closes the window.
    QTest::keyClick(recorder, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());

    window.present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Escape has to work from a text field too, which handles most keys itself.
    QTest::keyClick(window.view()->retentionDaysField(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// The desktop's font (qt6ct sets it, here a size no control is drawn with by itself) is the one
// font of every text in the window, on every page; the sections' titles differ only in weight.
TEST(PreferencesWindowTest, EveryTextHasTheDesktopsFont) {
    const QFont before = QApplication::font();
    QFont desktop = before;
    desktop.setPointSizeF(11.5);
    QApplication::setFont(desktop);
    {
        // The window has a scope of its own, so it is gone before the application's font is set
        // back.
        testing::InMemorySettingsStore settings;
        PreferencesWindow window(settings, nullptr);
        window.present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // QFontInfo describes the font really used after matching. Comparing two of them holds
        // even where the installed fonts cannot give 11.5 points exactly.
        const QFontInfo wanted(desktop);
        // Widgets on the pages not in front are children too, so one pass reaches all pages
        // without switching between them.
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            const QFontInfo shown(widget->font());
            const std::string name = widget->metaObject()->className();
            EXPECT_EQ(shown.family(), wanted.family()) << name;
            EXPECT_EQ(shown.pixelSize(), wanted.pixelSize()) << name;
        }
        // The recorder reports the font of its combination through textFont, so the loop over the
        // widgets' own fonts does not cover it.
        QFontInfo drawn(window.view()->recorderView()->textFont());
        EXPECT_EQ(drawn.pixelSize(), wanted.pixelSize()) << "the recorder's combination";
    }
    QApplication::setFont(before);
}

// A laptop's 1366 × 768 screen, less a panel, leaves about 730 points to a window and its title
// bar: every page fits there, with the desktop's font at its usual size and a size larger.
TEST(PreferencesWindowTest, EveryPageFitsASmallLaptopScreenWithoutScrolling) {
    constexpr int workAreaHeight = 768 - 36;
    constexpr int titleBar = 40;
    const QFont before = QApplication::font();
    for (const double points : {before.pointSizeF(), before.pointSizeF() + 1.5}) {
        SCOPED_TRACE(points);
        QFont desktop = before;
        desktop.setPointSizeF(points);
        QApplication::setFont(desktop);
        testing::InMemorySettingsStore settings;
        PreferencesWindow window(settings, nullptr);
        window.present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTabWidget* pages = window.view()->pages();
        for (int index = 0; index < pages->count(); ++index) {
            // A page is sure of its final size only once it is in front, so each is selected
            // before its height is read.
            pages->setCurrentIndex(index);
            const int wanted = pages->widget(index)->sizeHint().height();
            EXPECT_LE(wanted, pages->widget(index)->height()) << "page " << index;
        }
        // 768 less 36 is 732, and less the title bar 692 remain for the content. The wanted height
        // is compared and not the window's own, since the screen the tests run on may have another
        // size.
        EXPECT_LE(window.view()->sizeHint().height() + titleBar, workAreaHeight);
    }
    QApplication::setFont(before);
}

// Every label on every page shows all of its text: a wrapped text is as tall as its lines need at
// its width, any other label as wide and tall as its text, and each lies inside its page, which
// the window shows whole or scrolls to; so too once notes appear on the first page. With GNOME's
// row of the desktop shortcut, the desktop's font as it is and half as large again (GNOME's fonts
// are larger than Qt's own), set before the window is made or while it is shown.
TEST(PreferencesWindowTest, NoLabelOfAnyPageIsCutOffWhateverTheFontSize) {
    enum class FontSet { BeforeTheWindow, WhileShown };
    const struct {
        double scale;
        FontSet when;
    } cases[] = {
        {1.0, FontSet::BeforeTheWindow},
        {1.5, FontSet::BeforeTheWindow},
        {1.5, FontSet::WhileShown},
    };
    const QFont before = QApplication::font();
    for (const auto& [scale, when] : cases) {
        SCOPED_TRACE(::testing::Message()
                     << scale << (when == FontSet::WhileShown ? " while shown" : " before"));
        QFont desktop = before;
        desktop.setPointSizeF(before.pointSizeF() * scale);
        if (when == FontSet::BeforeTheWindow)
            QApplication::setFont(desktop);
        testing::InMemorySettingsStore settings;
        PreferencesSession gnome;
        gnome.desktopShortcut = DesktopShortcutOffer::Gnome;
        PreferencesWindow window(settings, nullptr, gnome);
        window.present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // In this case the window has already been laid out with the ordinary font and must make
        // room again; in the others it is built with the font in place.
        if (when == FontSet::WhileShown) {
            QApplication::setFont(desktop);
            QCoreApplication::processEvents();
        }
        // The notes that appear while the window is shown: why neither limit is stored, and the
        // key the desktop binds instead.
        PreferencesView* view = window.view();
        QTest::keyClicks(view->itemCountField(), QStringLiteral("-1"));
        QTest::keyClicks(view->retentionDaysField(), QStringLiteral("x"));
        view->showHotkeyState({.desktopBinding = "Meta+Shift+V"});
        QCoreApplication::processEvents();
        QTabWidget* pages = view->pages();
        for (int index = 0; index < pages->count(); ++index) {
            SCOPED_TRACE(pages->tabText(index).toStdString());
            pages->setCurrentIndex(index);
            // Changing the page queues layout work, and the labels have their final sizes only
            // after it has run.
            QCoreApplication::processEvents();
            QWidget* page = pages->widget(index);
            for (QLabel* label : page->findChildren<QLabel*>()) {
                // Asks whether the label would show if its page did, which leaves out notes hidden
                // because they do not apply. An empty label has nothing to cut off.
                if (!label->isVisibleTo(page) || label->text().isEmpty())
                    continue;
                SCOPED_TRACE(label->text().toStdString());
                const QSize shown = label->size();
                if (label->wordWrap()) {
                    EXPECT_GE(shown.height(), label->heightForWidth(shown.width()));
                } else {
                    EXPECT_GE(shown.width(), label->sizeHint().width());
                    EXPECT_GE(shown.height(), label->sizeHint().height());
                }
                // A label can be large enough and still reach past the edge of a parent, which
                // then clips it. Hence the position is checked as well, against the whole content
                // and against the page.
                const QRect inView(label->mapTo(view, QPoint()), shown);
                EXPECT_TRUE(view->rect().contains(inView)) << "inside the content";
                const QRect onPage(label->mapTo(page, QPoint()), shown);
                EXPECT_TRUE(page->rect().contains(onPage)) << "inside its page";
            }
        }
        // heightForWidth gives -1 for a widget whose height does not depend on its width; the
        // maximum then falls back to the height it has.
        const int whole = std::max(view->height(), view->heightForWidth(view->width()));
        QScrollBar* bar = window.scrollArea()->verticalScrollBar();
        // The viewport shows its own height, and the bar adds the distance it can scroll: 700 with
        // a maximum of 150 reaches 850. A hidden bar adds nothing, as the user could not move it.
        const int reached =
            window.scrollArea()->viewport()->height() + (bar->isVisible() ? bar->maximum() : 0);
        EXPECT_GE(reached, whole) << "the window shows or scrolls to all of the content";
        // Set back in each round, since the case that changes the font while the window is shown
        // has to open with the ordinary one and not with what the round before left.
        QApplication::setFont(before);
    }
    QApplication::setFont(before);
}

// Whatever the fonts make of the content, the window keeps its width, stays on the screen and
// shows all of it: at once when it fits, else through a scroll bar that covers none of it. A
// content made taller than the screen scrolls on every machine; the content as it is shows
// either way, depending on the fonts installed.
TEST(PreferencesWindowTest, ShowsAllItsContentOnTheScreenWhateverTheFonts) {
    for (const bool tallerThanScreen : {false, true}) {
        SCOPED_TRACE(tallerThanScreen ? "taller than the screen" : "as it is");
        testing::InMemorySettingsStore settings;
        PreferencesWindow window(settings, nullptr);
        const QScreen* screen = window.screen();
        ASSERT_NE(screen, nullptr);
        const int screenHeight = screen->availableGeometry().height();
        if (tallerThanScreen) {
            // As tall as the screen by itself, so together with the rest of the view it is surely
            // taller. Adding it to the layout makes the view its parent, which deletes it.
            auto* filler = new QWidget;
            filler->setFixedHeight(screenHeight);
            window.view()->layout()->addWidget(filler);
        }
        window.present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const int whole = window.view()->sizeHint().height();
        EXPECT_EQ(window.width(), 680);
        EXPECT_GE(window.height(), 460);
        EXPECT_LT(window.height(), screenHeight) << "room is left for the title bar";
        QScrollBar* bar = window.scrollArea()->verticalScrollBar();
        const bool scrolls = bar->isVisible();
        // A content a little lower than the screen may scroll or not, because the window leaves
        // room for its title bar. A bar is therefore demanded only above the screen's height, and
        // below it whichever state is found is checked for completeness.
        if (whole > screenHeight) {
            EXPECT_TRUE(scrolls) << "content of " << whole << " points";
        }
        if (scrolls) {
            EXPECT_GE(bar->maximum() + window.scrollArea()->viewport()->height(), whole)
                << "nothing is cut off";
            EXPECT_LE(window.view()->geometry().right(), window.scrollArea()->viewport()->width())
                << "the scroll bar covers none of the content";
        } else {
            EXPECT_GE(window.scrollArea()->viewport()->height(), whole) << "nothing is cut off";
            // right is the last column inside the rectangle and not the one after it: a view at 0
            // with a width of 680 ends at 679, hence the 1 added.
            EXPECT_EQ(window.view()->geometry().right() + 1, window.width())
                << "the content takes the whole width";
        }
    }
}

} // namespace
} // namespace snipwell
