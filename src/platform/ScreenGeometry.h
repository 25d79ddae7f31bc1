// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace snipwell {

// A point and a rectangle in global screen coordinates, y growing downwards (the top edge of a
// rectangle is its smallest y).
struct ScreenPoint {
    double x = 0;
    double y = 0;
};

struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double bottom() const { return y + height; }
    // Half-open, so that a point on the seam of two side-by-side screens belongs to one.
    bool contains(ScreenPoint point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    bool operator==(const ScreenRect&) const = default;
};

// One screen: its whole frame and the part left free by panels and docks.
struct ScreenGeometry {
    ScreenRect frame;
    ScreenRect availableGeometry;
};

} // namespace snipwell
