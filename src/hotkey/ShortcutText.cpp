#include "hotkey/ShortcutText.h"

#include "hotkey/HotKeyCombination.h"

#include <utility>

namespace snipwell {

namespace {

constexpr std::pair<std::int32_t, const char*> keyNames[] = {
    {0, "A"},        {1, "S"},        {2, "D"},        {3, "F"},       {4, "H"},
    {5, "G"},        {6, "Z"},        {7, "X"},        {8, "C"},       {9, "V"},
    {11, "B"},       {12, "Q"},       {13, "W"},       {14, "E"},      {15, "R"},
    {16, "Y"},       {17, "T"},       {18, "1"},       {19, "2"},      {20, "3"},
    {21, "4"},       {22, "6"},       {23, "5"},       {24, "="},      {25, "9"},
    {26, "7"},       {27, "-"},       {28, "8"},       {29, "0"},      {30, "]"},
    {31, "O"},       {32, "U"},       {33, "["},       {34, "I"},      {35, "P"},
    {36, "\u21A9"},  {37, "L"},       {38, "J"},       {39, "'"},      {40, "K"},
    {41, ";"},       {42, "\\"},      {43, ","},       {44, "/"},      {45, "N"},
    {46, "M"},       {47, "."},       {48, "\u21E5"},  {49, "\u2423"}, {50, "`"},
    {51, "\u232B"},  {53, "\u238B"},  {96, "F5"},      {97, "F6"},     {98, "F7"},
    {99, "F3"},      {100, "F8"},     {101, "F9"},     {103, "F11"},   {109, "F10"},
    {111, "F12"},    {118, "F4"},     {120, "F2"},     {122, "F1"},    {123, "\u2190"},
    {124, "\u2192"}, {125, "\u2193"}, {126, "\u2191"},
};

constexpr std::pair<std::uint32_t, std::int64_t> flagToCarbon[] = {
    {ModifierFlag::Shift, shiftKey},
    {ModifierFlag::Control, controlKey},
    {ModifierFlag::Option, optionKey},
    {ModifierFlag::Command, cmdKey},
};

} // namespace

std::string keyName(std::int32_t keyCode) {
    for (const auto& [code, name] : keyNames) {
        if (code == keyCode)
            return name;
    }
    return std::to_string(keyCode);
}

std::string shortcutString(std::int32_t keyCode, std::int64_t modifiers) {
    std::string text;
    if (modifiers & controlKey)
        text += "\u2303";
    if (modifiers & optionKey)
        text += "\u2325";
    if (modifiers & shiftKey)
        text += "\u21E7";
    if (modifiers & cmdKey)
        text += "\u2318";
    return text + keyName(keyCode);
}

std::int64_t carbonModifiers(std::uint32_t flags) {
    std::int64_t mask = 0;
    for (const auto& [flag, carbon] : flagToCarbon) {
        if (flags & flag)
            mask |= carbon;
    }
    return mask;
}

bool isModifierKeyCode(int keyCode) {
    return keyCode >= 54 && keyCode <= 63;
}

} // namespace snipwell
