#pragma once

#include "update/UpdateChecking.h"

#include <vector>

namespace snipwell::testing {

// Records each requested update check (true for a manual one) instead of checking.
class RecordingUpdateChecker final : public UpdateChecking {
public:
    void checkForUpdates(bool manual) override { calls.push_back(manual); }
    std::vector<bool> calls;
};

} // namespace snipwell::testing
