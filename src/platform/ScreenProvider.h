// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenGeometry.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace snipwell {

// The screens of the desktop and the pointer, in global coordinates (y growing downwards).
class ScreenProvider {
public:
    virtual ~ScreenProvider() = default;

    virtual ScreenPoint pointerPosition() const = 0;
    // In the platform's order; each with its frame and the part free of panels.
    virtual std::vector<ScreenGeometry> screens() const = 0;
    // The index of the primary screen in screens(); nothing when the platform names none.
    virtual std::optional<std::size_t> primaryScreen() const = 0;
};

} // namespace snipwell
