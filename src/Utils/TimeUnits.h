// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace snipwell {

inline constexpr std::int64_t secondsPerDay = 86400;

} // namespace snipwell
