// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace snipwell {

enum class AlertStyle { Warning = 0, Informational = 1, Critical = 2 };

struct Alert {
    AlertStyle style = AlertStyle::Informational;
    std::string messageText;
    std::string informativeText;
    // In the order added.
    std::vector<std::string> buttons;
    // The button that Return chooses: the first unless a harmless one should be.
    std::size_t defaultButton = 0;
    // The button that Escape and the window's close button choose: the harmless answer, never a
    // destructive one. Only an alert of one button may leave it unset.
    std::size_t cancelButton = 0;
};

// First button's answer; the second answers 1001, the third 1002.
inline constexpr int alertFirstButtonReturn = 1000;

// Runs modal alerts. Tests answer them from a script.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Blocks (in a nested event loop) until a button is chosen; returns 1000 + its index.
    virtual int runModal(const Alert& alert) = 0;
};

} // namespace snipwell
