// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/SyncRecord.h"
#include "sync/SyncSetup.h"

#include <QString>

#include <optional>

namespace snipwell {

// The texts that tell how the sync stands, shared by the preferences' section and
// `snipwell --sync-status`.
namespace SyncStatusText {

// The status line of a condition; `recordsDoNotOpen` when other devices' records keep
// failing to open.
QString condition(SyncCondition condition, bool recordsDoNotOpen = false);
// Why a set-up failed.
QString setupOutcome(SyncSetupOutcome outcome);
// "2027-01-04 20:30" in local time, or "no record yet".
QString lastRecord(const std::optional<SyncTime>& at);
// The tray's message when other devices' records keep failing to open.
QString recordsDoNotOpenMessage();

} // namespace SyncStatusText

} // namespace snipwell
