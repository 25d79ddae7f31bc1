// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtAlertPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace snipwell {
namespace {

// What the open box looked like, read while it was running.
struct SeenBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString informativeText;
    QStringList buttons;
    QString defaultButton;
    Qt::WindowModality modality = Qt::NonModal;
    bool staysOnTop = false;
    // Starts true and is ANDed with the format of each label, so a single label in another format
    // turns it false.
    bool onlyPlainText = true;
    // Whether the informative text fits on one line of its label.
    bool informativeOnOneLine = false;
};

// Runs the alert; once its box is open, records it and lets `act` dismiss it.
int runAndAct(const Alert& alert, SeenBox& seen, std::function<void(QMessageBox&)> act) {
    // runModal blocks until the box is answered, so the box is inspected from a timer that fires
    // in the event loop running meanwhile.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Null until a modal message box is up; the callback then returns and tries again at the
        // next tick, 10 ms later.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before anything is recorded, so a later tick can't record or dismiss the box a
        // second time.
        poll.stop();
        seen.icon = box->icon();
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        // Texts are appended, not replaced, so a test that compares the buttons needs a fresh
        // SeenBox for each alert.
        for (auto* button : box->buttons())
            seen.buttons << button->text();
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        seen.modality = box->windowModality();
        seen.staysOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        for (const auto* label : box->findChildren<QLabel*>()) {
            seen.onlyPlainText &= label->textFormat() == Qt::PlainText;
            // The label is found by its text. The check for empty text keeps labels without text
            // from matching when the alert has no informative text. A label at least as wide as
            // the unbroken text has no need to wrap it.
            if (label->text() == box->informativeText() && !label->text().isEmpty())
                seen.informativeOnOneLine =
                    label->width() >= label->fontMetrics().horizontalAdvance(label->text());
        }
        // Comes last, since dismissing the box ends the state recorded above.
        act(*box);
    });
    poll.start();
    // The timer's callback holds references to locals and parameters of this function; they stay
    // valid because it returns only after runModal does.
    return QtAlertPresenter().runModal(alert);
}

void clickButton(QMessageBox& box, int index) {
    box.buttons().at(index)->click();
}

TEST(QtAlertPresenter, ShowsMarkupFromOutsideAsPlainText) {
    const Alert alert{AlertStyle::Informational,
                      "<b>发现新版本</b>",
                      "<a href=\"file:///etc/passwd\">click</a>\n<img src=\"x\">",
                      {"确定"}};
    SeenBox seen;
    runAndAct(alert, seen, [](QMessageBox& box) { clickButton(box, 0); });
    EXPECT_EQ(seen.text, "<b>发现新版本</b>");
    // text() gives back the raw string whatever the format, so the comparison above can't tell
    // whether tags were rendered; the label formats can.
    EXPECT_TRUE(seen.onlyPlainText);
}

TEST(QtAlertPresenter, ShowsTextsStyleAndButtonsInOrderAndAnswersTheClickedButton) {
    struct Case {
        AlertStyle style;
        QMessageBox::Icon icon;
        int clicked;
    };
    // Each style is paired with a different button, so three runs cover the three icons and the
    // three answers.
    const Case cases[] = {
        {AlertStyle::Informational, QMessageBox::Information, 0},
        {AlertStyle::Warning, QMessageBox::Warning, 1},
        {AlertStyle::Critical, QMessageBox::Critical, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clicked);
        const Alert alert{c.style,
                          "发现新版本",
                          "当前版本：1.0\n最新版本：2.0",
                          {"下载更新", "稍后提醒", "跳过此版本"}};
        SeenBox seen;
        const int answer =
            runAndAct(alert, seen, [&](QMessageBox& box) { clickButton(box, c.clicked); });

        EXPECT_EQ(answer, alertFirstButtonReturn + c.clicked);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.text, QString("发现新版本"));
        EXPECT_EQ(seen.informativeText, QString("当前版本：1.0\n最新版本：2.0"));
        EXPECT_EQ(seen.buttons, QStringList({"下载更新", "稍后提醒", "跳过此版本"}));
        EXPECT_EQ(seen.defaultButton, QString("下载更新"));
        EXPECT_EQ(seen.modality, Qt::ApplicationModal);
        EXPECT_TRUE(seen.staysOnTop);
    }
}

TEST(QtAlertPresenter, ReturnKeyChoosesTheDefaultButton) {
    struct Case {
        std::size_t defaultButton;
        int expected;
    };
    // An index past the end counts as the last button: 7 with two buttons gives the same answer as
    // 1.
    for (const auto& c : {Case{0, alertFirstButtonReturn}, Case{1, alertFirstButtonReturn + 1},
                          Case{7, alertFirstButtonReturn + 1}}) {
        SCOPED_TRACE(c.defaultButton);
        SeenBox seen;
        const int answer =
            runAndAct({AlertStyle::Warning, "清除", "", {"确定", "取消"}, c.defaultButton}, seen,
                      [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(seen.buttons, QStringList({"确定", "取消"})) << "the order stays";
    }
}

TEST(QtAlertPresenter, AShortChineseSentenceStaysOnOneLineAndALongTextWraps) {
    SeenBox seen;
    runAndAct({AlertStyle::Warning,
               "清空历史记录",
               "你正在清除全部历史记录，清除后无法恢复。",
               {"确定", "取消"}},
              seen, [](QMessageBox& box) { clickButton(box, 1); });
    EXPECT_TRUE(seen.informativeOnOneLine);

    // Twenty copies of a 13-character sentence make 260 characters, too wide for one line.
    std::string longText;
    for (int i = 0; i < 20; ++i)
        longText += "更新说明：修复了若干问题。";
    runAndAct({AlertStyle::Informational, "发现新版本", longText, {"确定"}}, seen,
              [](QMessageBox& box) { clickButton(box, 0); });
    // The same SeenBox still held true from the first alert, so false here also shows that the
    // label of the long text was found and measured.
    EXPECT_FALSE(seen.informativeOnOneLine);
}

TEST(QtAlertPresenter, EscapeAndClosingTheWindowAnswerTheCancelButton) {
    struct Case {
        std::vector<std::string> buttons;
        std::size_t cancelButton;
        int expected;
    };
    // Expected answers follow the index, not the wording: the lone button at index 0 doubles as
    // the cancel button, and 7 with two buttons falls back to the last one, index 1.
    const Case cases[] = {
        {{"下载更新", "稍后提醒", "跳过此版本"}, 1, alertFirstButtonReturn + 1},
        {{"清空", "连同固定的一起清空", "取消"}, 2, alertFirstButtonReturn + 2},
        {{"确定", "取消"}, 1, alertFirstButtonReturn + 1},
        {{"确定"}, 0, alertFirstButtonReturn},
        {{"确定", "取消"}, 7, alertFirstButtonReturn + 1},
    };
    const std::pair<const char*, std::function<void(QMessageBox&)>> dismissals[] = {
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        // The window manager's close request arrives as a close event on the window.
        {"close",
         [](QMessageBox& box) {
             // Sent to the native window rather than the widget. windowHandle() is there because
             // runAndAct waits for the box to be visible before it acts.
             QCloseEvent close;
             QCoreApplication::sendEvent(box.windowHandle(), &close);
         }},
    };
    // Five cases by two dismissals open ten boxes. The default button stays 0, so wherever there
    // are several buttons, an answer taken from the default would fail.
    for (const auto& c : cases) {
        for (const auto& [name, dismiss] : dismissals) {
            SCOPED_TRACE(c.buttons.back() + " " + std::to_string(c.cancelButton) + " " + name);
            SeenBox seen;
            const int answer = runAndAct(
                {AlertStyle::Warning, "t", "m", c.buttons, 0, c.cancelButton}, seen, dismiss);
            EXPECT_EQ(answer, c.expected);
        }
    }
}

} // namespace
} // namespace snipwell
