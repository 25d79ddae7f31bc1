#include "platform/KeyCodes.h"

#include <QKeyEvent>

#include <utility>

namespace snipwell {

namespace {

// Virtual key code → Linux evdev code (the key in the same place on the keyboard).
constexpr std::pair<int, unsigned> virtualToEvdev[] = {
    {0, 30},    {1, 31},    {2, 32},    {3, 33},    {4, 35},    {5, 34},    {6, 44},    {7, 45},
    {8, 46},    {9, 47},    {10, 86},   {11, 48},   {12, 16},   {13, 17},   {14, 18},   {15, 19},
    {16, 21},   {17, 20},   {18, 2},    {19, 3},    {20, 4},    {21, 5},    {22, 7},    {23, 6},
    {24, 13},   {25, 10},   {26, 8},    {27, 12},   {28, 9},    {29, 11},   {30, 27},   {31, 24},
    {32, 22},   {33, 26},   {34, 23},   {35, 25},   {36, 28},   {37, 38},   {38, 36},   {39, 40},
    {40, 37},   {41, 39},   {42, 43},   {43, 51},   {44, 53},   {45, 49},   {46, 50},   {47, 52},
    {48, 15},   {49, 57},   {50, 41},   {51, 14},   {53, 1},    {54, 126},  {55, 125},  {56, 42},
    {57, 58},   {58, 56},   {59, 29},   {60, 54},   {61, 100},  {62, 97},   {65, 83},   {67, 55},
    {69, 78},   {71, 69},   {75, 98},   {76, 96},   {78, 74},   {81, 117},  {82, 82},   {83, 79},
    {84, 80},   {85, 81},   {86, 75},   {87, 76},   {88, 77},   {89, 71},   {91, 72},   {92, 73},
    {96, 63},   {97, 64},   {98, 65},   {99, 61},   {100, 66},  {101, 67},  {103, 87},  {109, 68},
    {111, 88},  {114, 110}, {115, 102}, {116, 104}, {117, 111}, {118, 62},  {119, 107}, {120, 60},
    {121, 109}, {122, 59},  {123, 105}, {124, 106}, {125, 108}, {126, 103},
};

constexpr unsigned evdevToX11Offset = 8;

// Qt::Key (US layout) → virtual key code.
constexpr std::pair<int, int> qtKeyToVirtual[] = {
    {Qt::Key_A, 0},         {Qt::Key_S, 1},          {Qt::Key_D, 2},
    {Qt::Key_F, 3},         {Qt::Key_H, 4},          {Qt::Key_G, 5},
    {Qt::Key_Z, 6},         {Qt::Key_X, 7},          {Qt::Key_C, 8},
    {Qt::Key_V, 9},         {Qt::Key_B, 11},         {Qt::Key_Q, 12},
    {Qt::Key_W, 13},        {Qt::Key_E, 14},         {Qt::Key_R, 15},
    {Qt::Key_Y, 16},        {Qt::Key_T, 17},         {Qt::Key_1, 18},
    {Qt::Key_2, 19},        {Qt::Key_3, 20},         {Qt::Key_4, 21},
    {Qt::Key_6, 22},        {Qt::Key_5, 23},         {Qt::Key_Equal, 24},
    {Qt::Key_9, 25},        {Qt::Key_7, 26},         {Qt::Key_Minus, 27},
    {Qt::Key_8, 28},        {Qt::Key_0, 29},         {Qt::Key_BracketRight, 30},
    {Qt::Key_O, 31},        {Qt::Key_U, 32},         {Qt::Key_BracketLeft, 33},
    {Qt::Key_I, 34},        {Qt::Key_P, 35},         {Qt::Key_Return, 36},
    {Qt::Key_L, 37},        {Qt::Key_J, 38},         {Qt::Key_Apostrophe, 39},
    {Qt::Key_K, 40},        {Qt::Key_Semicolon, 41}, {Qt::Key_Backslash, 42},
    {Qt::Key_Comma, 43},    {Qt::Key_Slash, 44},     {Qt::Key_N, 45},
    {Qt::Key_M, 46},        {Qt::Key_Period, 47},    {Qt::Key_Tab, 48},
    {Qt::Key_Space, 49},    {Qt::Key_QuoteLeft, 50}, {Qt::Key_Backspace, 51},
    {Qt::Key_Escape, 53},   {Qt::Key_Meta, 55},      {Qt::Key_Shift, 56},
    {Qt::Key_CapsLock, 57}, {Qt::Key_Alt, 58},       {Qt::Key_Control, 59},
    {Qt::Key_Enter, 76},    {Qt::Key_F5, 96},        {Qt::Key_F6, 97},
    {Qt::Key_F7, 98},       {Qt::Key_F3, 99},        {Qt::Key_F8, 100},
    {Qt::Key_F9, 101},      {Qt::Key_F11, 103},      {Qt::Key_F10, 109},
    {Qt::Key_F12, 111},     {Qt::Key_F4, 118},       {Qt::Key_F2, 120},
    {Qt::Key_F1, 122},      {Qt::Key_Left, 123},     {Qt::Key_Right, 124},
};

} // namespace

std::optional<int> virtualKeyForX11Keycode(unsigned x11Keycode) {
    for (const auto& [virtualKey, evdev] : virtualToEvdev) {
        if (evdev + evdevToX11Offset == x11Keycode)
            return virtualKey;
    }
    return std::nullopt;
}

std::optional<unsigned> x11KeycodeForVirtualKey(int virtualKey) {
    for (const auto& [candidate, evdev] : virtualToEvdev) {
        if (candidate == virtualKey)
            return evdev + evdevToX11Offset;
    }
    return std::nullopt;
}

std::optional<int> virtualKeyForQtKey(int qtKey) {
    if (qtKey == Qt::Key_Down)
        return 125;
    if (qtKey == Qt::Key_Up)
        return 126;
    for (const auto& [key, virtualKey] : qtKeyToVirtual) {
        if (key == qtKey)
            return virtualKey;
    }
    return std::nullopt;
}

// On a French AZERTY layout the key right of Tab reports Qt::Key_A but carries keycode 24, which
// the key table maps to VirtualKey::Q, its place on a US keyboard. Going by the Qt key first would
// give VirtualKey::A, a different place.
std::optional<int> virtualKeyCode(const QKeyEvent& event) {
    // Zero means that the event carries no native code.
    if (const quint32 native = event.nativeScanCode(); native != 0) {
        // Any keycode from 8 to 255 gets an answer here, even one without a row in the key table,
        // so the Qt key decides only for zero or a keycode outside that range.
        if (auto virtualKey = virtualKeyForX11Keycode(native))
            return virtualKey;
    }
    return virtualKeyForQtKey(event.key());
}

} // namespace snipwell
