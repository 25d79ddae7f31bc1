// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowHints.h"

#include <vector>

namespace snipwell::testing {

// Records the windows it was asked to put on all desktops.
class FakeWindowHints final : public WindowHints {
public:
    void placeOnAllDesktops(QWindow& window) override { windows.push_back(&window); }

    std::vector<QWindow*> windows;
};

} // namespace snipwell::testing
