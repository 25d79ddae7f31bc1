// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ClipboardItem.h"

#include <string>

namespace snipwell {

// How long ago `date` was, seen from `now`, in the abbreviated style of ICU's relative
// date-time formatter ("5 min. ago", "3分钟前"). `localeId` empty means the user's locale.
// The unit is the largest one that fits the distance; the count is truncated toward zero.
// Gives an empty text when ICU cannot format (missing locale data).
std::string relativeTimeText(TimePoint date, TimePoint now, const std::string& localeId = {});

} // namespace snipwell
