// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtAlertPresenter.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace snipwell {

namespace {

QMessageBox::Icon iconFor(AlertStyle style) {
    switch (style) {
    case AlertStyle::Warning:
        return QMessageBox::Warning;
    case AlertStyle::Critical:
        return QMessageBox::Critical;
    case AlertStyle::Informational:
        break;
    }
    return QMessageBox::Information;
}

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), text.size());
}

// Widest the informative text grows before it wraps.
constexpr int informativeTextMaximumWidth = 440;

// A message box sizes itself for the narrowest layout its labels allow, and Chinese text may
// break after any character, so short sentences would wrap inside words ("历史记 / 录"). The
// informative text asks for the width of its longest line, up to a sensible maximum.
void widenInformativeText(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (label == nullptr)
        return;
    int widest = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    label->setMinimumWidth(std::min(widest + 2, informativeTextMaximumWidth));
}

} // namespace

int QtAlertPresenter::runModal(const Alert& alert) {
    QMessageBox box;
    box.setIcon(iconFor(alert.style));
    // Alert texts can carry what a server sent (release notes, a version): they are shown as
    // plain text, never as markup with links that the box would open.
    box.setTextFormat(Qt::PlainText);
    box.setText(fromUtf8(alert.messageText));
    box.setInformativeText(fromUtf8(alert.informativeText));
    for (auto* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);

    // An alert without buttons still needs one way out.
    const std::vector<std::string> titles =
        alert.buttons.empty()
            ? std::vector<std::string>{QCoreApplication::translate("QtAlertPresenter", "确定")
                                           .toStdString()}
            : alert.buttons;
    std::vector<QPushButton*> buttons;
    for (const auto& title : titles)
        buttons.push_back(box.addButton(fromUtf8(title), QMessageBox::ActionRole));
    const auto existing = [&buttons](std::size_t index) {
        return std::min(index, buttons.size() - 1);
    };
    box.setDefaultButton(buttons[existing(alert.defaultButton)]);
    widenInformativeText(box);
    // The message box answers the window's close button with its escape button too.
    const std::size_t cancel = existing(alert.cancelButton);
    box.setEscapeButton(buttons[cancel]);

    // The program is a tray accessory: without this the alert may open behind another
    // application's window.
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    box.exec();

    for (std::size_t index = 0; index < buttons.size(); ++index) {
        if (box.clickedButton() == buttons[index])
            return alertFirstButtonReturn + static_cast<int>(index);
    }
    return alertFirstButtonReturn + static_cast<int>(cancel);
}

} // namespace snipwell
