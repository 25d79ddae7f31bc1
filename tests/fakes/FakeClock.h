// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"

namespace snipwell::testing {

// A clock that stands still until a test moves it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(double seconds = 1'700'000'000.0) : seconds(seconds) {}

    double now() const override;
    void set(double newSeconds) { seconds = newSeconds; }
    void advance(double delta) { seconds += delta; }

private:
    double seconds;
};

} // namespace snipwell::testing
