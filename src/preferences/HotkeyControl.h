// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsStore.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;

namespace snipwell {

class ShortcutRecorder;
class ShortcutRecorderView;

// What the hotkey row says beside the recorder, if anything.
struct HotkeyState {
    // Another program holds the stored combination.
    bool taken = false;
    // The desktop's name of the combination it binds instead of the stored one (empty when it
    // binds none).
    std::optional<std::string> desktopBinding;
};

// The control of the hotkey row: the recorder of the stored combination; beside it a note while
// another program holds that combination, and below it one while the desktop binds another.
class HotkeyControl final : public QWidget {
    Q_OBJECT

public:
    HotkeyControl(SettingsStore& settings, QWidget* parent = nullptr);
    ~HotkeyControl() override;

    // Called after each change of either stored hotkey value.
    std::function<void()> onBindingChanged;

    ShortcutRecorderView* recorderView() const;
    QLabel* takenNote() const { return taken; }
    QLabel* desktopNote() const { return desktop; }
    void showState(const HotkeyState& state);

private:
    std::unique_ptr<ShortcutRecorder> recorder;
    QLabel* taken;
    QLabel* desktop;
};

} // namespace snipwell
