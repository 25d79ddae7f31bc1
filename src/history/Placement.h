// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenGeometry.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace snipwell {

inline constexpr double historyWindowHeightRatio = 0.42;
inline constexpr double historyWindowMaxHeight = 440;

// The history window's frame: a full-width strip along the bottom of `area`, as high as the
// smaller of 0.42 × the area's height and 440.
ScreenRect historyWindowFrame(const ScreenRect& area);

// The index of the screen to show the window on: the first whose frame holds the pointer,
// else the primary screen, else the first; nothing when there are no screens.
std::optional<std::size_t> currentScreen(ScreenPoint pointer,
                                         const std::vector<ScreenGeometry>& screens,
                                         std::optional<std::size_t> primary);

} // namespace snipwell
