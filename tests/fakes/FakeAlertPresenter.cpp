// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/FakeAlertPresenter.h"

namespace snipwell::testing {

// Records the alert before answering it, so a responder already finds it in `alerts`. A queued
// answer is used up once and bypasses the responder.
int FakeAlertPresenter::runModal(const Alert& alert) {
    alerts.push_back(alert);
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    if (responder)
        return responder(alert);
    return alertFirstButtonReturn + static_cast<int>(alert.cancelButton);
}

} // namespace snipwell::testing
