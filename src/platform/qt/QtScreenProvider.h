// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenProvider.h"

namespace snipwell {

// The screens as Qt's platform plugin reports them.
class QtScreenProvider final : public ScreenProvider {
public:
    ScreenPoint pointerPosition() const override;
    std::vector<ScreenGeometry> screens() const override;
    std::optional<std::size_t> primaryScreen() const override;
};

} // namespace snipwell
