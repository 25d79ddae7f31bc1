// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkey/ShortcutRecorder.h"

#include "hotkey/HotKeyCombination.h"
#include "hotkey/ShortcutRecorderView.h"
#include "settings/Preferences.h"

#include <QPointer>

namespace snipwell {

namespace {

// Keeps the recorder view and the two stored hotkey values in step, in both directions. A finished
// recording reaches write() through the view's callback; a change in the store reaches
// updateView() through the observer. A value missing from the store reads as its default on both
// paths.
std::int64_t storedOr(const SettingsStore& settings, const std::string& key,
                      std::int64_t fallback) {
    return settings.object(key) ? settings.integer(key) : fallback;
}

} // namespace

ShortcutRecorder::ShortcutRecorder(SettingsStore& settings, QWidget* parent)
    : settings(settings), recorderView(new ShortcutRecorderView(parent)) {
    recorderView->onShortcutChanged = [this](std::int64_t keyCode, std::int64_t modifiers) {
        write(keyCode, modifiers);
    };
    // If the view is destroyed before this object, the guard reads null and the observer does
    // nothing.
    QPointer<ShortcutRecorderView> guarded(recorderView);
    subscription = settings.addObserver([this, guarded] {
        if (guarded)
            updateView();
    });
    updateView();
}

ShortcutRecorder::~ShortcutRecorder() {
    settings.removeObserver(subscription);
}

void ShortcutRecorder::updateView() {
    recorderView->setShortcut(
        storedOr(settings, Preferences::hotkeyKeyCode, defaultHotKeyCode),
        storedOr(settings, Preferences::hotkeyModifiers, defaultHotKeyModifiers));
}

void ShortcutRecorder::write(std::int64_t keyCode, std::int64_t modifiers) {
    // Compared before storing, since afterwards both sides would be equal. Recording 9 and 768
    // while nothing is stored counts as unchanged, yet the pair is still written.
    const bool changed =
        storedOr(settings, Preferences::hotkeyKeyCode, defaultHotKeyCode) != keyCode ||
        storedOr(settings, Preferences::hotkeyModifiers, defaultHotKeyModifiers) != modifiers;
    settings.setObjects(
        {{Preferences::hotkeyKeyCode, keyCode}, {Preferences::hotkeyModifiers, modifiers}});
    if (changed && onBindingChanged)
        onBindingChanged();
}

} // namespace snipwell
