// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Alerts.h"
#include "update/UpdateError.h"
#include "update/UpdateInfo.h"

#include <string>

namespace snipwell {

// What the user chose in the alert about a newer version.
enum class UpdateChoice { Download, Later, Skip };

// A newer version: the running and the newest version with the release notes, and the buttons
// "下载更新" (the default), "稍后提醒" (what Escape and closing the alert choose) and "跳过此版本".
Alert updateAvailableAlert(const UpdateInfo& info, const std::string& localVersion);
// The choice of an answer to updateAvailableAlert(); an unknown answer is Later.
UpdateChoice updateChoiceOf(int answer);

// A manual check found the running version to be the newest.
Alert upToDateAlert(const std::string& localVersion);
// A manual check failed: what happened, in the user's words ("无法连接到更新服务器……"), then
// the technical reason.
Alert updateFailedAlert(const UpdateError& error);

} // namespace snipwell
