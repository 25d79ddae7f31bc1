// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11AutoRepeat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace snipwell {
namespace {

// Feeds scripted key events to X11AutoRepeat and checks how many presses it reports as new. Each
// table row pairs a sequence with its expected count, and the loop replays it in order through
// released, seenUp and isNewPress on a fresh object, so no state passes from one row to the next.
// A second test checks that reset forgets a key that is still down.
constexpr std::uint32_t keyV = 55;
constexpr std::uint32_t keyB = 56;

enum class Seen { press, release, stateUp };

struct KeyEvent {
    Seen what;
    std::uint32_t keycode;
    std::uint32_t time;
};

KeyEvent press(std::uint32_t keycode, std::uint32_t time) {
    return {Seen::press, keycode, time};
}
KeyEvent release(std::uint32_t keycode, std::uint32_t time) {
    return {Seen::release, keycode, time};
}
// The keyboard's state read from the server shows the key up (its release went elsewhere).
KeyEvent stateUp(std::uint32_t keycode) {
    // The time is a filler, since the loop hands seenUp the keycode alone.
    return {Seen::stateUp, keycode, 0};
}

struct RepeatCase {
    std::string what;
    std::vector<KeyEvent> events;
    int newPresses;
};

TEST(X11AutoRepeat, CountsAHeldKeyAsOnePressAndEveryRealPressAsItsOwn) {
    // This lies 21 ticks before the 32-bit time returns to 0, so the release and press at 5 come
    // 26 ticks after the first press although their number is smaller.
    const std::uint32_t nearWrap = 0xFFFFFFFFu - 20;
    // A press one tick after the release, 801 after 800, still belongs to the same hold, while the
    // 80 ticks from 160 to 240 make a second tap.
    const RepeatCase cases[] = {
        {"one tap", {press(keyV, 100), release(keyV, 180)}, 1},
        {"held: the server repeats it as release and press of the same instant",
         {press(keyV, 100), release(keyV, 760), press(keyV, 760), release(keyV, 800),
          press(keyV, 801), release(keyV, 840), press(keyV, 840), release(keyV, 900)},
         1},
        {"held with detectable auto-repeat: presses alone",
         {press(keyV, 100), press(keyV, 760), press(keyV, 800), release(keyV, 850)},
         1},
        {"two taps",
         {press(keyV, 100), release(keyV, 160), press(keyV, 240), release(keyV, 300)},
         2},
        {"a tap right after another key's release",
         {press(keyB, 100), release(keyB, 150), press(keyV, 150), release(keyV, 200)},
         2},
        {"held across the wrap of the server clock",
         {press(keyV, nearWrap), release(keyV, 5), press(keyV, 5), release(keyV, 40)},
         1},
        {"two taps whose releases went to another client, told by the keyboard's state",
         {press(keyV, 100), stateUp(keyV), press(keyV, 400), stateUp(keyV), press(keyV, 700)},
         3},
        {"held with detectable auto-repeat while another key comes up",
         {press(keyV, 100), stateUp(keyB), press(keyV, 760), press(keyV, 800)},
         1},
    };
    for (const auto& [what, events, newPresses] : cases) {
        X11AutoRepeat autoRepeat;
        int counted = 0;
        for (const auto& event : events) {
            if (event.what == Seen::release)
                autoRepeat.released(event.keycode, event.time);
            else if (event.what == Seen::stateUp)
                autoRepeat.seenUp(event.keycode);
            else if (autoRepeat.isNewPress(event.keycode, event.time))
                ++counted;
        }
        EXPECT_EQ(counted, newPresses) << what;
    }
}

TEST(X11AutoRepeat, AfterAResetTheNextPressIsNew) {
    X11AutoRepeat autoRepeat;
    EXPECT_TRUE(autoRepeat.isNewPress(keyV, 100));
    autoRepeat.reset();
    // No release came after the press at 100, so without the reset this press would count as a
    // repeat.
    EXPECT_TRUE(autoRepeat.isNewPress(keyV, 120));
}

} // namespace
} // namespace snipwell
