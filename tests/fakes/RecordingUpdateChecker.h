// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/UpdateChecking.h"

#include <functional>
#include <vector>

namespace snipwell::testing {

// Records each requested update check (true for a manual one) instead of checking.
class RecordingUpdateChecker final : public UpdateChecking {
public:
    void checkForUpdates(bool manual, std::function<void()> answered) override {
        calls.push_back(manual);
        pendingAnswers.push_back(std::move(answered));
    }
    std::vector<bool> calls;
    // The `answered` of each call, to be run by the test as the check's answer comes.
    std::vector<std::function<void()>> pendingAnswers;
};

} // namespace snipwell::testing
