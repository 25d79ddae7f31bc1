// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/FakeClock.h"

namespace snipwell::testing {

double FakeClock::now() const {
    return seconds;
}

} // namespace snipwell::testing
