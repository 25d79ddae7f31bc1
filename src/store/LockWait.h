// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace snipwell {

// How long a statement waits for another connection's lock (a second reader of the file, a
// backup, a writer) before it gives up, unless its connection was given another wait.
inline constexpr std::chrono::milliseconds defaultLockWait{2000};

} // namespace snipwell
