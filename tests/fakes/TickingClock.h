// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"

namespace snipwell::testing {

// A clock that is one second later at every reading, so that each capture is the newest.
class TickingClock final : public Clock {
public:
    double now() const override { return seconds += 1; }
    mutable double seconds = 1'800'000'000;
};

} // namespace snipwell::testing
