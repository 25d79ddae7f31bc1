// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PasteKeystroke.h"

#include <functional>
#include <vector>

namespace snipwell::testing {

// Records what the paste after a pick was asked to do; the support is the test's to choose.
class FakePasteKeystroke final : public PasteKeystroke {
public:
    PasteSupport support() const override { return supportValue; }
    void rememberActiveWindow() override { ++rememberCount; }
    void forgetWindow() override { ++forgetCount; }
    void paste(PasteKey key) override {
        pastes.push_back(key);
        if (onPaste)
            onPaste();
    }

    PasteSupport supportValue = PasteSupport::Available;
    int rememberCount = 0;
    int forgetCount = 0;
    std::vector<PasteKey> pastes;
    // Called at each paste, to look at the program's state at that moment.
    std::function<void()> onPaste;
};

} // namespace snipwell::testing
