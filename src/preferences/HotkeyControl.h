// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsStore.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace snipwell {

class ShortcutRecorder;
class ShortcutRecorderView;

// The control of the hotkey row: the recorder of the stored combination and, beside it while
// another program holds that combination, a note saying so.
class HotkeyControl final : public QWidget {
    Q_OBJECT

public:
    HotkeyControl(SettingsStore& settings, QWidget* parent = nullptr);
    ~HotkeyControl() override;

    // Called after each change of either stored hotkey value.
    std::function<void()> onBindingChanged;

    ShortcutRecorderView* recorderView() const;
    QLabel* takenNote() const { return note; }
    void showTaken(bool taken);

private:
    std::unique_ptr<ShortcutRecorder> recorder;
    QLabel* note;
};

} // namespace snipwell
