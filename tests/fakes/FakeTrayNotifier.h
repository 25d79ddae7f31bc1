// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TrayNotifier.h"

#include <vector>

namespace snipwell::testing {

// Records the tray messages it is asked to show.
class FakeTrayNotifier final : public TrayNotifier {
public:
    void showMessage(const TrayMessage& message) override { shown.push_back(message); }

    std::vector<TrayMessage> shown;
};

} // namespace snipwell::testing
