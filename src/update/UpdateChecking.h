// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Utils/TimeUnits.h"

#include <functional>

namespace snipwell {

// The shortest time between two automatic update checks, in seconds.
inline constexpr double updateCheckInterval = secondsPerDay;

// Starts an update check. The history window (automatic) and the preferences (manual) reach
// the update checker through this.
class UpdateChecking {
public:
    virtual ~UpdateChecking() = default;
    // Asynchronous: returns at once; the check and its alerts finish on the main loop.
    // `answered`, when set, runs once the check has its answer, before any alert shows it.
    virtual void checkForUpdates(bool manual, std::function<void()> answered = {}) = 0;
};

} // namespace snipwell
