// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsStore.h"

#include <functional>

class QWidget;

namespace snipwell {

class ShortcutRecorderView;

// Binds a ShortcutRecorderView to the two stored hotkey values: a recording writes
// "hotkeyKeyCode" and "hotkeyModifiers" together, with one notification of the store's
// observers; the view follows whatever the store holds (9 and 768 while nothing is stored).
class ShortcutRecorder final {
public:
    ShortcutRecorder(SettingsStore& settings, QWidget* parent);
    ~ShortcutRecorder();
    ShortcutRecorder(const ShortcutRecorder&) = delete;
    ShortcutRecorder& operator=(const ShortcutRecorder&) = delete;

    ShortcutRecorderView* view() const { return recorderView; }
    // Copies the stored values into the view.
    void updateView();

    // Called once after each recording that changed the stored combination.
    std::function<void()> onBindingChanged;

private:
    void write(std::int64_t keyCode, std::int64_t modifiers);

    SettingsStore& settings;
    ShortcutRecorderView* recorderView;
    SettingsStore::ObserverId subscription = 0;
};

} // namespace snipwell
