// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/Placement.h"

#include <algorithm>

namespace snipwell {

ScreenRect historyWindowFrame(const ScreenRect& area) {
    // An area 1080 high gives 453.6, cut to 440; one 900 high gives 378. The height is taken off
    // the bottom edge, so the strip stays on that edge whichever limit applies.
    const double height = std::min(historyWindowHeightRatio * area.height, historyWindowMaxHeight);
    return ScreenRect{area.x, area.bottom() - height, area.width, height};
}

std::optional<std::size_t> currentScreen(ScreenPoint pointer,
                                         const std::vector<ScreenGeometry>& screens,
                                         std::optional<std::size_t> primary) {
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (screens[i].frame.contains(pointer))
            return i;
    }
    // The index is checked against this list, so one past its end falls through to the first
    // screen.
    if (primary && *primary < screens.size())
        return primary;
    if (!screens.empty())
        return 0;
    return std::nullopt;
}

} // namespace snipwell
