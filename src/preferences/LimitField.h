// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preferences/LimitText.h"

#include <QWidget>

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;

namespace snipwell {

class SettingsStore;

// What a history limit counts, for the words of a refusal.
enum class LimitUnit { Entries, Days };

// A history-limit field: stores what the user types as it is typed when it is a whole number
// in range, and otherwise stores nothing and says below the field why the text is refused.
class LimitField final : public QWidget {
    Q_OBJECT

public:
    LimitField(SettingsStore& settings, std::string key, LimitUnit unit, QWidget* parent);

    QLineEdit* edit() const { return text; }
    // Hidden while the text is taken.
    QLabel* problemLabel() const { return problem; }
    // Shows the stored value and no refusal.
    void showStored();

private:
    void take(const QString& typed);
    QString why(LimitProblem reason) const;

    SettingsStore& settings;
    std::string key;
    LimitUnit unit;
    std::int64_t largest;
    QLineEdit* text;
    QLabel* problem;
};

} // namespace snipwell
