// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsStore.h"

#include <functional>

class QWidget;

namespace snipwell {

class ShortcutRecorderView;

// Binds a ShortcutRecorderView to the two stored hotkey values: a recording writes
// "hotkeyKeyCode", then "hotkeyModifiers"; the view follows whatever the store holds (9 and
// 768 while nothing is stored).
class ShortcutRecorder final {
public:
    ShortcutRecorder(SettingsStore& settings, QWidget* parent);
    ~ShortcutRecorder();
    ShortcutRecorder(const ShortcutRecorder&) = delete;
    ShortcutRecorder& operator=(const ShortcutRecorder&) = delete;

    ShortcutRecorderView* view() const { return recorderView; }
    // Copies the stored values into the view.
    void updateView();

    // Called after each write that changed one of the two values (twice when both changed).
    std::function<void()> onBindingChanged;

private:
    void write(const std::string& key, std::int64_t value);

    SettingsStore& settings;
    ShortcutRecorderView* recorderView;
    SettingsStore::ObserverId subscription = 0;
};

} // namespace snipwell
