// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkey/ShortcutRecording.h"

#include "hotkey/ShortcutText.h"
#include "platform/VirtualKeys.h"

namespace snipwell {

// Moves between idle and recording on clicks, focus changes, keys and the time-out, and reaches
// the widget only through the effects. A recording ends in cancelRecording(), which leaves the
// combination alone, or in finishRecording(), which replaces it and reports it. Taking or dropping
// focus can call back into focusGained() or focusLost() at once, so the flags are set before those
// effects run.
ShortcutRecording::ShortcutRecording(RecordingTimer& cancelTimer, Effects effects)
    : cancelTimer(cancelTimer), effects(std::move(effects)) {}

void ShortcutRecording::mouseDown() {
    if (recording)
        cancelRecording();
    else
        startRecording();
}

void ShortcutRecording::focusGained() {
    // The focus that a click's own recording takes does not count as started by focus.
    if (!recording) {
        startedByFocus = true;
        refused = false;
        restartTimer();
    }
    recording = true;
    call(effects.redraw);
}

void ShortcutRecording::focusLost() {
    if (recording)
        cancelRecording();
}

bool ShortcutRecording::keyPressed(int virtualKeyCode, std::int64_t carbonModifiers) {
    if (!recording || isModifierKeyCode(virtualKeyCode))
        return false;
    const bool hasModifier = (carbonModifiers & (controlKey | optionKey | cmdKey)) != 0;
    // Shift does not count here, so Shift+Escape cancels too, while Ctrl+Escape is recorded as a
    // combination.
    if (virtualKeyCode == VirtualKey::Escape && !hasModifier) {
        cancelRecording();
        return true;
    }
    if (!hasModifier) {
        // The time-out starts again, so that there is time to read why and try again.
        refused = true;
        restartTimer();
        call(effects.redraw);
        return true;
    }
    finishRecording(virtualKeyCode, carbonModifiers);
    return true;
}

void ShortcutRecording::modifiersChanged() {
    if (recording)
        call(effects.redraw);
}

void ShortcutRecording::startRecording() {
    // Set before takeFocus: the focusGained() it causes then finds a recording under way and
    // leaves startedByFocus false.
    recording = true;
    startedByFocus = false;
    refused = false;
    call(effects.redraw);
    call(effects.takeFocus);
    restartTimer();
}

void ShortcutRecording::restartTimer() {
    cancelTimer.stop();
    cancelTimer.start(cancelInterval, [this] { cancelRecording(); });
}

void ShortcutRecording::cancelRecording() {
    // Cleared before dropFocus, or the focusLost() that follows would cancel again from inside
    // this call.
    recording = false;
    refused = false;
    call(effects.redraw);
    cancelTimer.stop();
    call(effects.dropFocus);
}

void ShortcutRecording::finishRecording(std::int64_t newKeyCode, std::int64_t newModifiers) {
    // Stored before the redraw, so that the view measures and paints the new combination.
    keyCode = newKeyCode;
    modifiers = newModifiers;
    recording = false;
    refused = false;
    call(effects.redraw);
    cancelTimer.stop();
    call(effects.dropFocus);
    if (onShortcutChanged)
        onShortcutChanged(newKeyCode, newModifiers);
}

void ShortcutRecording::call(const std::function<void()>& effect) const {
    if (effect)
        effect();
}

} // namespace snipwell
