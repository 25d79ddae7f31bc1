// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/EntryState.h"

#include <numeric>

namespace snipwell {

// Sums the devices' counts from a 64-bit zero, which makes std::accumulate keep a 64-bit total; no
// devices give 0.
std::int64_t EntryState::copyCount() const {
    return std::accumulate(copyCounts.begin(), copyCounts.end(), std::int64_t{0},
                           [](std::int64_t sum, const auto& count) { return sum + count.second; });
}

} // namespace snipwell
