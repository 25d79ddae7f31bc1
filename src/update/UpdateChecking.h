#pragma once

namespace snipwell {

// Starts an update check. The history window (automatic) and the preferences (manual) reach
// the update checker through this.
class UpdateChecking {
public:
    virtual ~UpdateChecking() = default;
    // Asynchronous: returns at once; the check and its alerts finish on the main loop.
    virtual void checkForUpdates(bool manual) = 0;
};

} // namespace snipwell
