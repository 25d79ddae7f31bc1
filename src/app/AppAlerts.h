// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/HistoryViewModel.h"
#include "platform/Alerts.h"

#include <optional>
#include <string>

namespace snipwell {

// The clear-all confirmation: a warning with "确定" first (answering 1000) and "取消" second, the
// answer of Return, Escape and closing the alert.
Alert clearAllConfirmationAlert();

// True exactly when the confirmation was answered with its first button.
bool isClearAllConfirmed(int answer);
// With pinned entries: "清空" keeps them (1000), "连同固定的一起清空" takes them too (1001),
// "取消" is the answer of Return, Escape and closing the alert.
Alert clearAllWithPinnedAlert(std::int64_t pinnedCount);
// The choice of an answer to either alert.
ClearChoice clearChoiceOf(int answer, std::int64_t pinnedCount);

// The about panel: the description, the version (0.0.0 when the program has none), the
// feedback contact and the website.
Alert aboutAlert(const std::optional<std::string>& version, const std::string& feedbackContact,
                 const std::string& websiteUrl);

// The about panel with the build's version, feedback contact and website.
Alert aboutAlert();

} // namespace snipwell
