// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenProvider.h"

namespace snipwell::testing {

// Screens and a pointer that a test lays out.
class FakeScreenProvider final : public ScreenProvider {
public:
    ScreenPoint pointerPosition() const override { return pointer; }
    std::vector<ScreenGeometry> screens() const override { return screenList; }
    std::optional<std::size_t> primaryScreen() const override { return primary; }

    ScreenPoint pointer;
    std::vector<ScreenGeometry> screenList;
    std::optional<std::size_t> primary;
};

} // namespace snipwell::testing
