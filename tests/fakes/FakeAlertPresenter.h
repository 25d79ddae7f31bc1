// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Alerts.h"

#include <deque>
#include <functional>
#include <vector>

namespace snipwell::testing {

// Records every alert and answers it at once: first from `answers` (front first), then from
// `responder` when set, else like Escape on the real presenter (the alert's cancel button).
class FakeAlertPresenter final : public AlertPresenter {
public:
    int runModal(const Alert& alert) override;

    std::vector<Alert> alerts;
    std::deque<int> answers;
    std::function<int(const Alert&)> responder;
};

} // namespace snipwell::testing
