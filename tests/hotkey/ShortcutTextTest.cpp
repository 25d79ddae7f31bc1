// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkey/ShortcutText.h"
#include "hotkey/HotKeyCombination.h"
#include "platform/KeyTable.h"

#include <gtest/gtest.h>

#include <string>

namespace snipwell {
namespace {

// Checks the conversions around a hotkey: key code to name, key code to X11 keycode and back,
// modifier flags to the stored bits, and both together to the text shown. The tests are tables of
// literal values, so a changed entry in the key table shows up as a mismatch here. The last test
// covers the defaults that replace unusable stored values.
struct KeyNameCase {
    int keyCode;
    std::string name;
};

TEST(KeyName, NamesLettersDigitsPunctuationSymbolsAndFunctionKeys) {
    const KeyNameCase cases[] = {
        {0, "A"},    {1, "S"},      {9, "V"},       {11, "B"},     {12, "Q"},     {31, "O"},
        {45, "N"},   {46, "M"},     {18, "1"},      {22, "6"},     {23, "5"},     {25, "9"},
        {26, "7"},   {28, "8"},     {29, "0"},      {24, "="},     {27, "-"},     {30, "]"},
        {33, "["},   {39, "'"},     {41, ";"},      {42, "\\"},    {43, ","},     {44, "/"},
        {47, "."},   {50, "`"},     {36, "Return"}, {48, "Tab"},   {49, "Space"}, {51, "Backspace"},
        {53, "Esc"}, {123, "Left"}, {124, "Right"}, {125, "Down"}, {126, "Up"},   {122, "F1"},
        {120, "F2"}, {99, "F3"},    {118, "F4"},    {96, "F5"},    {97, "F6"},    {98, "F7"},
        {100, "F8"}, {101, "F9"},   {109, "F10"},   {103, "F11"},  {111, "F12"},
    };
    for (const auto& [keyCode, name] : cases)
        EXPECT_EQ(keyName(keyCode), name) << "key code " << keyCode;
}

TEST(KeyName, ShowsAKeyWithoutANameAsItsNumber) {
    EXPECT_EQ(keyName(76), "76");
    EXPECT_EQ(keyName(10), "10");
    // Code 52 has no name, so its decimal number stands in; a negative code is treated the same
    // way and not used as an index.
    EXPECT_EQ(keyName(52), "52");
    EXPECT_EQ(keyName(-1), "-1");
}

TEST(KeyName, EveryNamedKeyHasAnX11KeycodeThatLeadsBack) {
    int named = 0;
    for (int keyCode = 0; keyCode < 128; ++keyCode) {
        // A name equal to the decimal code marks a key without a name. Digit keys still count as
        // named, since the key "1" has code 18.
        if (keyName(keyCode) == std::to_string(keyCode))
            continue;
        ++named;
        const auto x11 = x11KeycodeForVirtualKey(keyCode);
        ASSERT_TRUE(x11) << "key code " << keyCode;
        EXPECT_EQ(virtualKeyForX11Keycode(*x11), keyCode);
    }
    // Fixes the number of named codes below 128, so adding or removing a name in that range means
    // updating this count.
    EXPECT_EQ(named, 83);
    // V sits on evdev key 47, X11 keycode 55.
    EXPECT_EQ(x11KeycodeForVirtualKey(9), 55u);
}

TEST(KeyName, KeysOutsideTheMacTableGoByTheirX11KeyNameAndGrabTheirOwnKey) {
    struct Case {
        unsigned x11Keycode;
        std::string name;
    };
    // Keys without a Mac code are numbered 256 plus the evdev number, which is the X11 keycode
    // less 8. Print is 107 - 8 = 99, so its code is 355. Prior and Next are the X11 names of Page
    // Up and Page Down.
    const Case cases[] = {
        {191, "F13"},  {198, "F20"},        {107, "Print"},  {127, "Pause"},
        {135, "Menu"}, {78, "Scroll_Lock"}, {118, "Insert"}, {110, "Home"},
        {115, "End"},  {112, "Prior"},      {117, "Next"},   {119, "Delete"},
    };
    for (const auto& [x11, name] : cases) {
        const auto keyCode = virtualKeyForX11Keycode(x11);
        ASSERT_TRUE(keyCode) << name;
        EXPECT_EQ(keyName(*keyCode), name);
        // The code must lead back to the same X11 keycode, or the hotkey would grab a different
        // key from the one recorded.
        EXPECT_EQ(x11KeycodeForVirtualKey(*keyCode), x11) << name;
    }
    // Any other key (here one without a name) still has a code that grabs that key.
    const auto other = virtualKeyForX11Keycode(200);
    ASSERT_TRUE(other);
    EXPECT_EQ(x11KeycodeForVirtualKey(*other), 200u);
    EXPECT_EQ(virtualKeyForX11Keycode(3), std::nullopt) << "below the X11 range";
    // A key of the table has one code only: the other form leads nowhere.
    EXPECT_EQ(x11KeycodeForVirtualKey(256 + 47), std::nullopt);
}

struct ShortcutCase {
    int keyCode;
    std::int64_t modifiers;
    std::string text;
};

TEST(ShortcutString, NamesTheModifiersInSuperCtrlAltShiftOrderJoinedByPlus) {
    // The order of the names is fixed and does not follow the bit values: 6400 is 4096 + 2048 +
    // 256, yet Super (256) comes first. 0x1B00 has all four bits set, and code 10 appears as a
    // number because it has no name.
    const ShortcutCase cases[] = {
        {9, 768, "Super+Shift+V"},
        {4, 6144, "Ctrl+Alt+H"},
        {49, 6400, "Super+Ctrl+Alt+Space"},
        {96, 0, "F5"},
        {10, 256, "Super+10"},
        {0, 0x1A00, "Ctrl+Alt+Shift+A"},
        {53, 0x1B00, "Super+Ctrl+Alt+Shift+Esc"},
        // Bits outside the four modifiers are ignored.
        {9, 0x300 | 0x400 | 0x1, "Super+Shift+V"},
    };
    for (const auto& [keyCode, modifiers, text] : cases)
        EXPECT_EQ(shortcutString(keyCode, modifiers), text) << keyCode << " " << modifiers;
}

TEST(CarbonModifiers, MapsTheFourModifiersAndDropsEveryOtherFlag) {
    using namespace ModifierFlag;
    // Each flag is translated to its own bit: 512 + 4096 + 2048 = 6656.
    EXPECT_EQ(carbonModifiers(Shift | Control | Option), 6656);
    EXPECT_EQ(carbonModifiers(Command | CapsLock), 256);
    EXPECT_EQ(carbonModifiers(0), 0);
    EXPECT_EQ(carbonModifiers(Shift), shiftKey);
    EXPECT_EQ(carbonModifiers(Control), controlKey);
    EXPECT_EQ(carbonModifiers(Option), optionKey);
    EXPECT_EQ(carbonModifiers(Command | Shift), 768);
    // The low 16 bits are set here along with the unrelated flags, and none of them may leak into
    // the result.
    EXPECT_EQ(carbonModifiers(NumericPad | Help | Function | CapsLock | 0xffffu), 0);
}

TEST(ModifierKeys, AreTheCodesFrom54To63) {
    // The neighbours on both sides are checked because 53 is Escape, which has to remain
    // recordable with a modifier.
    EXPECT_FALSE(isModifierKeyCode(53));
    for (int keyCode = 54; keyCode <= 63; ++keyCode)
        EXPECT_TRUE(isModifierKeyCode(keyCode)) << keyCode;
    EXPECT_FALSE(isModifierKeyCode(64));
}

TEST(HotKeyDefaults, ReplaceZeroAndOutOfRangeValuesEachOnItsOwn) {
    EXPECT_EQ(defaultedKeyCode(0), 9u);
    EXPECT_EQ(defaultedKeyCode(5), 5u);
    EXPECT_EQ(defaultedModifiers(0), 768u);
    EXPECT_EQ(defaultedModifiers(2048), 2048u);
    EXPECT_EQ(defaultedKeyCode(-3), 9u);
    // 2 to the power of 40 does not fit in 32 bits, so the default is used. The largest 32-bit
    // value, 4294967295, is still in range and is kept.
    EXPECT_EQ(defaultedModifiers(std::int64_t{1} << 40), 768u);
    EXPECT_EQ(defaultedKeyCode(4294967295), 4294967295u);
}

} // namespace
} // namespace snipwell
