// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Alerts.h"

namespace snipwell {

// Shows alerts as application-modal QMessageBoxes that stay above the program's tool windows;
// Return chooses the alert's default button; Escape and the window's close button choose its
// cancel button, so a dismissed alert takes the harmless "later" or "cancel" answer.
class QtAlertPresenter final : public AlertPresenter {
public:
    int runModal(const Alert& alert) override;
};

} // namespace snipwell
