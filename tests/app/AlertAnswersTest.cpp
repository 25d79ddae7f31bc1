// SPDX-License-Identifier: GPL-3.0-or-later
// Every alert the program shows, run through the real message box and dismissed as a user
// does: Return, Escape and the window manager's close request.

#include "app/AppAlerts.h"
#include "platform/qt/QtAlertPresenter.h"
#include "update/UpdateAlerts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace snipwell {
namespace {

enum class Dismissal { Return, Escape, Close };

const char* nameOf(Dismissal how) {
    switch (how) {
    case Dismissal::Return:
        return "Return";
    case Dismissal::Escape:
        return "Escape";
    case Dismissal::Close:
        break;
    }
    return "close";
}

// Runs the alert and, once its box is on screen, dismisses it `how`; returns the answer.
int answerOf(const Alert& alert, Dismissal how) {
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->windowHandle() == nullptr)
            return;
        poll.stop();
        if (how == Dismissal::Return) {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (how == Dismissal::Escape) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            // What the window manager's close request turns into: a close event on the window.
            QCloseEvent close;
            QCoreApplication::sendEvent(box->windowHandle(), &close);
        }
    });
    poll.start();
    return QtAlertPresenter().runModal(alert);
}

// The title of the button an answer stands for.
std::string buttonOf(const Alert& alert, int answer) {
    const auto index = static_cast<std::size_t>(answer - alertFirstButtonReturn);
    return index < alert.buttons.size() ? alert.buttons[index] : "answer " + std::to_string(answer);
}

TEST(AlertAnswers, ReturnTakesTheDefaultAndEscapeOrClosingTakeTheHarmlessAnswer) {
    struct Case {
        const char* name;
        Alert alert;
        std::string onReturn;
        std::string onEscape;
        std::string onClose;
    };
    const UpdateInfo newer{"2.0.0", "修复了若干问题", "https://snipwell.app/download"};
    const Case cases[] = {
        {"clear all", clearAllConfirmationAlert(), "取消", "取消", "取消"},
        {"clear all with pinned entries", clearAllWithPinnedAlert(1), "取消", "取消", "取消"},
        {"about", aboutAlert(), "确定", "确定", "确定"},
        {"newer version", updateAvailableAlert(newer, "1.0.0"), "下载更新", "稍后提醒", "稍后提醒"},
        {"up to date", upToDateAlert("1.0.0"), "确定", "确定", "确定"},
        {"check failed", updateFailedAlert({networkErrorDomain, 3, "Host not found"}), "确定",
         "确定", "确定"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buttonOf(c.alert, answerOf(c.alert, Dismissal::Return)), c.onReturn);
        EXPECT_EQ(buttonOf(c.alert, answerOf(c.alert, Dismissal::Escape)), c.onEscape);
        EXPECT_EQ(buttonOf(c.alert, answerOf(c.alert, Dismissal::Close)), c.onClose);
    }
}

TEST(AlertAnswers, NoDismissalOfAClearAllConfirmationClearsAnythingNorOfTheUpdateAlertSkips) {
    for (const Dismissal how : {Dismissal::Return, Dismissal::Escape, Dismissal::Close}) {
        SCOPED_TRACE(nameOf(how));
        EXPECT_EQ(clearChoiceOf(answerOf(clearAllConfirmationAlert(), how), 0),
                  ClearChoice::Cancel);
        EXPECT_EQ(clearChoiceOf(answerOf(clearAllWithPinnedAlert(2), how), 2), ClearChoice::Cancel);
        EXPECT_NE(updateChoiceOf(answerOf(updateAvailableAlert({"2.0.0", "", ""}, "1.0.0"), how)),
                  UpdateChoice::Skip);
    }
}

} // namespace
} // namespace snipwell
