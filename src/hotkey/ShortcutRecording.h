// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/VirtualKeys.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace snipwell {

// A one-shot timer that the recording arms after a click; the view supplies one running on the
// main loop, tests a hand-fired one.
class RecordingTimer {
public:
    virtual ~RecordingTimer() = default;
    // Replaces any running countdown.
    virtual void start(std::chrono::milliseconds interval, std::function<void()> onFire) = 0;
    virtual void stop() = 0;
};

// The recorder's state machine, without any widget: idle or recording, the combination shown,
// and the effects it asks of its view (redraw, take or drop keyboard focus). A click, or focus
// gained through the keyboard, starts a recording that cancels itself after five seconds
// without a key. Escape cancels. A key without Control, Option (Alt) or Command (Super) is
// refused while recording goes on: as a global hotkey it would take that key away from every
// application (Shift alone does not make a shortcut either).
class ShortcutRecording final {
public:
    static constexpr std::chrono::milliseconds cancelInterval{5000};

    struct Effects {
        std::function<void()> redraw;
        std::function<void()> takeFocus;
        std::function<void()> dropFocus;
    };

    ShortcutRecording(RecordingTimer& cancelTimer, Effects effects);

    std::int64_t keyCode = defaultHotKeyCode;
    std::int64_t modifiers = defaultHotKeyModifiers;
    std::function<void(std::int64_t keyCode, std::int64_t modifiers)> onShortcutChanged;

    bool isRecording() const { return recording; }
    // The last key of this recording was refused for want of a modifier.
    bool isRefused() const { return recording && refused; }
    // A recording that keyboard focus started (not a click), which the view lets Tab leave.
    bool isStartedByFocus() const { return recording && startedByFocus; }

    void mouseDown();
    void focusGained();
    void focusLost();
    // Returns false when the key is none of the recording's business (idle, or a modifier key
    // alone), so the view passes the event on; a refused key is the recording's.
    bool keyPressed(int virtualKeyCode, std::int64_t carbonModifiers);
    void modifiersChanged();

private:
    void startRecording();
    void restartTimer();
    void cancelRecording();
    void finishRecording(std::int64_t newKeyCode, std::int64_t newModifiers);
    void call(const std::function<void()>& effect) const;

    RecordingTimer& cancelTimer;
    Effects effects;
    bool recording = false;
    bool startedByFocus = false;
    bool refused = false;
};

} // namespace snipwell
