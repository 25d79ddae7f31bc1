// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PasteKeystroke.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace snipwell {

class SettingsStore;

// The control of the paste after a pick: the switch "选中后自动粘贴" and the paste key beside it.
// Where the session cannot send keys to another application both are greyed, and a line under
// them says why. Each change is stored at once.
class PasteAfterPickControl final : public QWidget {
    Q_OBJECT

public:
    PasteAfterPickControl(SettingsStore& settings, PasteSupport support, QWidget* parent = nullptr);

    QCheckBox* switchBox() const { return onBox; }
    QComboBox* keyField() const { return keyBox; }
    // Null where the paste is offered.
    QLabel* reasonLabel() const { return reason; }

    // The stored values, as the window appears.
    void showStored();

private:
    SettingsStore& settings;
    QCheckBox* onBox = nullptr;
    QComboBox* keyBox = nullptr;
    QLabel* reason = nullptr;
};

} // namespace snipwell
