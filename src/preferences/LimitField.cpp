// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/LimitField.h"

#include "platform/SettingsStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace snipwell {

// Edits one stored history limit, checking the text at each edit. The unit picks both the upper
// bound and the wording of refusals. Accepted text goes straight to the settings under the given
// key, and refused text only brings up the red label below the field, so no separate save step
// exists.
LimitField::LimitField(SettingsStore& settings, std::string key, LimitUnit unit, QWidget* parent)
    : QWidget(parent), settings(settings), key(std::move(key)), unit(unit),
      largest(unit == LimitUnit::Entries ? largestItemCount : largestRetentionDays),
      text(new QLineEdit(this)), problem(new QLabel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // An empty field is 0, no limit: the placeholder says so instead of suggesting a number
    // that reads like the limit in force.
    text->setPlaceholderText(tr("不限"));
    column->addWidget(text);
    QPalette palette = problem->palette();
    palette.setColor(QPalette::WindowText, QColor(0xd7, 0x26, 0x1e));
    problem->setPalette(palette);
    problem->setWordWrap(true);
    problem->hide();
    column->addWidget(problem);
    // Only the user's edits write; filling the field when the view appears does not.
    connect(text, &QLineEdit::textEdited, this, &LimitField::take);
}

void LimitField::showStored() {
    text->setText(QString::fromStdString(textForLimit(settings.integer(key))));
    // A refusal left from an earlier edit would no longer match the text just filled in.
    problem->hide();
}

// Runs on each edit, so intermediate values are stored too: typing 30 into an empty field stores
// 3, then 30, if both are within the bound.
void LimitField::take(const QString& typed) {
    const LimitReading reading = readLimit(typed.toStdString(), largest);
    if (reading.problem != LimitProblem::None) {
        problem->setText(why(reading.problem));
        problem->show();
        // Returning before the write keeps the last accepted value: with 30 stored, a refused edit
        // leaves 30 in force while the field shows the refused text.
        return;
    }
    problem->hide();
    settings.setInteger(key, reading.value);
}

QString LimitField::why(LimitProblem reason) const {
    const bool days = unit == LimitUnit::Days;
    switch (reason) {
    case LimitProblem::None:
        return {};
    case LimitProblem::Negative:
        return tr("不能为负数；留空或填 0 表示不限。未保存。");
    case LimitProblem::Fraction:
        return days ? tr("天数须为整数。未保存。") : tr("条数须为整数。未保存。");
    case LimitProblem::TooLarge:
        // Both wordings hold one %1, so the bound is filled in after the choice between them.
        return (days ? tr("最多 %1 天；留空表示不限。未保存。")
                     : tr("最多 %1 条；留空表示不限。未保存。"))
            .arg(largest);
    case LimitProblem::NotANumber:
        return days ? tr("请填写天数（整数），留空表示不限。未保存。")
                    : tr("请填写条数（整数），留空表示不限。未保存。");
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return {};
}

} // namespace snipwell
