// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkey/ShortcutRecording.h"

#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace snipwell {
namespace {

// Fired by the test instead of by the clock.
class ManualTimer final : public RecordingTimer {
public:
    // Replaces any action still waiting, as restarting a single-shot timer does. The count lets a
    // test tell a restart from a timer that was simply left running.
    void start(std::chrono::milliseconds duration, std::function<void()> onFire) override {
        interval = duration;
        action = std::move(onFire);
        ++starts;
    }
    // Clears only the action; interval and starts keep their values so a test can still read them
    // afterwards.
    void stop() override { action = nullptr; }
    bool isRunning() const { return static_cast<bool>(action); }
    // Takes the action out before running it, because the action may itself call stop() or
    // start(), which would otherwise overwrite the function being executed. The explicit null is
    // needed since a moved-from std::function has an unspecified value. After stop() this does
    // nothing.
    void fire() {
        auto run = std::move(action);
        action = nullptr;
        if (run)
            run();
    }

    std::optional<std::chrono::milliseconds> interval;
    int starts = 0;

private:
    std::function<void()> action;
};

// Runs the recording logic without a widget. Its three callbacks redraw, take focus and give focus
// up; here they just count or set a flag, and finished combinations are collected in reported.
class ShortcutRecordingTest : public ::testing::Test {
protected:
    ShortcutRecordingTest()
        : recording(timer, {[this] { ++redraws; },
                            [this] {
                                // Calls back into the recording while its mouseDown() is still
                                // running, so the tests cover that nested call too.
                                hasFocus = true;
                                // A real view reports the focus it was given.
                                recording.focusGained();
                            },
                            [this] { hasFocus = false; }}) {
        recording.onShortcutChanged = [this](std::int64_t keyCode, std::int64_t modifiers) {
            reported.emplace_back(keyCode, modifiers);
        };
    }

    ManualTimer timer;
    int redraws = 0;
    bool hasFocus = false;
    std::vector<std::pair<std::int64_t, std::int64_t>> reported;
    // Declared last because it is given the timer and callbacks that use the members above; they
    // are built before it and destroyed after it.
    ShortcutRecording recording;
};

TEST_F(ShortcutRecordingTest, StartsIdleShowingTheDefaultCombination) {
    EXPECT_FALSE(recording.isRecording());
    EXPECT_EQ(recording.keyCode, 9);
    EXPECT_EQ(recording.modifiers, 768);
}

TEST_F(ShortcutRecordingTest, AClickStartsRecordingWithFocusAndAFiveSecondTimer) {
    // The click takes focus, and the fixture reports that focus before mouseDown() returns. The
    // recording must still count as started by the click, since Tab is treated differently when
    // focus started it.
    recording.mouseDown();
    EXPECT_TRUE(recording.isRecording());
    EXPECT_TRUE(hasFocus);
    EXPECT_TRUE(timer.isRunning());
    EXPECT_EQ(timer.interval, std::chrono::milliseconds(5000));
    EXPECT_GT(redraws, 0);
    EXPECT_FALSE(recording.isStartedByFocus()) << "the focus the click takes does not count";
}

TEST_F(ShortcutRecordingTest, AKeyWithModifiersFinishesAndReportsTheCombination) {
    recording.mouseDown();
    // A return value of true means the key was used up and must not be passed on. Key code 0 is
    // the A key, a valid result and not a sign that no key was given.
    EXPECT_TRUE(recording.keyPressed(0, 768));
    EXPECT_FALSE(recording.isRecording());
    EXPECT_FALSE(hasFocus);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(recording.keyCode, 0);
    EXPECT_EQ(recording.modifiers, 768);
    EXPECT_EQ(reported, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 768}}));
}

TEST_F(ShortcutRecordingTest, ControlAltOrSuperMakeAShortcutWithOrWithoutShift) {
    const std::pair<int, std::int64_t> accepted[] = {
        {VirtualKey::A, controlKey},
        {VirtualKey::A, optionKey},
        {VirtualKey::A, cmdKey},
        {VirtualKey::Space, controlKey | shiftKey},
        // Escape with a modifier is a key like any other.
        {VirtualKey::Escape, controlKey},
    };
    // One recording object serves all rows, so each row also shows that a finished recording can
    // be followed by another.
    for (const auto& [keyCode, modifiers] : accepted) {
        recording.mouseDown();
        EXPECT_TRUE(recording.keyPressed(keyCode, modifiers));
        EXPECT_FALSE(recording.isRecording()) << keyCode << " " << modifiers;
        EXPECT_EQ(reported.back(), std::make_pair(std::int64_t{keyCode}, modifiers));
    }
}

TEST_F(ShortcutRecordingTest, ModifierKeysAloneKeepRecording) {
    recording.mouseDown();
    // Codes 54 to 63 are the modifier keys themselves. They return false, so they are passed on,
    // and they neither finish the recording nor count as a refusal. 512 is Shift alone.
    for (int keyCode = 54; keyCode <= 63; ++keyCode)
        EXPECT_FALSE(recording.keyPressed(keyCode, 512)) << keyCode;
    EXPECT_TRUE(recording.isRecording());
    EXPECT_TRUE(reported.empty());
}

TEST_F(ShortcutRecordingTest, ABareKeyIsRefusedWhileRecordingGoesOnAndEscapeCancels) {
    // As a global hotkey each of these would take the key from every application.
    const std::pair<int, std::int64_t> refused[] = {
        {VirtualKey::Space, 0},      {VirtualKey::End, 0},        {VirtualKey::Return, 0},
        {VirtualKey::A, shiftKey},   {VirtualKey::F5, 0},         {VirtualKey::Tab, 0},
        {VirtualKey::F13, shiftKey}, {VirtualKey::RightArrow, 0},
    };
    recording.mouseDown();
    for (const auto& [keyCode, modifiers] : refused) {
        // Each refusal must start the timer exactly once more, which gives the user the full time
        // again to read the reason and try another key.
        const int starts = timer.starts;
        EXPECT_TRUE(recording.keyPressed(keyCode, modifiers)) << "the key is not passed on";
        EXPECT_TRUE(recording.isRecording()) << keyCode;
        EXPECT_TRUE(recording.isRefused());
        EXPECT_EQ(timer.starts, starts + 1) << "time to read why";
    }
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(recording.keyCode, 9) << "the old hotkey stays";

    // Escape is a bare key as well, so it has to be recognised as the cancel key before the rule
    // that refuses bare keys applies. It is still used up.
    EXPECT_TRUE(recording.keyPressed(VirtualKey::Escape, 0));
    EXPECT_FALSE(recording.isRecording());
    EXPECT_FALSE(recording.isRefused());
    EXPECT_FALSE(hasFocus);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(std::make_pair(recording.keyCode, recording.modifiers),
              std::make_pair(std::int64_t{9}, std::int64_t{768}));

    // The next recording starts without the refusal.
    recording.mouseDown();
    EXPECT_FALSE(recording.isRefused());
}

TEST_F(ShortcutRecordingTest, ASecondClickCancelsAndKeepsThePreviousCombination) {
    recording.mouseDown();
    recording.mouseDown();
    EXPECT_FALSE(recording.isRecording());
    EXPECT_FALSE(hasFocus);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(recording.keyCode, 9);
    EXPECT_EQ(recording.modifiers, 768);
    EXPECT_TRUE(reported.empty());
    // Super+A would be accepted during a recording, so the false result comes from being idle and
    // not from the combination.
    EXPECT_FALSE(recording.keyPressed(0, 256)) << "idle again: keys pass on";
}

TEST_F(ShortcutRecordingTest, TheTimerCancelsAClickStartedRecording) {
    recording.mouseDown();
    // Running out of time acts like a cancel: focus is given up and nothing is reported.
    timer.fire();
    EXPECT_FALSE(recording.isRecording());
    EXPECT_FALSE(hasFocus);
    EXPECT_TRUE(reported.empty());
}

TEST_F(ShortcutRecordingTest, FocusStartsRecordingWithTheSameTimeLimit) {
    recording.focusGained();
    EXPECT_TRUE(recording.isRecording());
    EXPECT_TRUE(recording.isStartedByFocus());
    EXPECT_TRUE(timer.isRunning());
    EXPECT_EQ(timer.interval, std::chrono::milliseconds(5000));
    timer.fire();
    EXPECT_FALSE(recording.isRecording()) << "tabbing onto the control is no trap";

    // The timeout left the recording idle, so focus can start a new one, and a key finishes it
    // just as after a click.
    recording.focusGained();
    EXPECT_TRUE(recording.keyPressed(11, 4096));
    EXPECT_EQ(reported.back(), std::make_pair(std::int64_t{11}, std::int64_t{4096}));
}

TEST_F(ShortcutRecordingTest, LosingFocusCancelsOnlyWhileRecording) {
    // Losing focus while idle must do nothing, because a view also reports it after a recording
    // has finished and given focus up.
    recording.focusLost();
    EXPECT_FALSE(recording.isRecording());
    recording.mouseDown();
    recording.focusLost();
    EXPECT_FALSE(recording.isRecording());
    EXPECT_FALSE(timer.isRunning());
    EXPECT_TRUE(reported.empty());
}

TEST_F(ShortcutRecordingTest, ARestartReplacesTheRunningTimer) {
    recording.mouseDown();
    recording.mouseDown();
    recording.mouseDown();
    // The clicks start, cancel and start again, which makes two starts. The focus reported inside
    // a starting click must not add another.
    EXPECT_EQ(timer.starts, 2);
    EXPECT_TRUE(timer.isRunning());
    EXPECT_TRUE(recording.isRecording());
}

TEST_F(ShortcutRecordingTest, TheSameCombinationTwiceIsReportedTwice) {
    recording.mouseDown();
    // This is also the default combination. The recording reports what was pressed without
    // comparing it with the previous value, so a listener interested only in changes must compare
    // for itself.
    recording.keyPressed(9, 768);
    recording.mouseDown();
    recording.keyPressed(9, 768);
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(ShortcutRecordingTest, ModifierChangesRedrawOnlyWhileRecording) {
    recording.modifiersChanged();
    EXPECT_EQ(redraws, 0);
    recording.focusGained();
    // Starting the recording may redraw by itself, so the count is taken afterwards to isolate the
    // one redraw due to the modifier change.
    const int before = redraws;
    recording.modifiersChanged();
    EXPECT_EQ(redraws, before + 1);
}

} // namespace
} // namespace snipwell
