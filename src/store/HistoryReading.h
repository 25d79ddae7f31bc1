// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ClipboardItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace snipwell {

// What the history window reads of the history: listings, an entry's whole content and the
// counts. Each answer is empty (or 0) when the database cannot be read.
class HistoryReading {
public:
    virtual ~HistoryReading() = default;

    // At most `limit` entries, newest first; filtered by `searchQuery` unless it is absent or
    // whitespace only.
    virtual std::vector<ClipboardItem> fetchRecent(const std::optional<std::string>& searchQuery,
                                                   long limit) = 0;
    // Nothing when there is no such entry.
    virtual std::optional<std::string> fullContent(std::int64_t id) = 0;
    // How many entries the history keeps, pinned or not.
    virtual std::int64_t entryCount() = 0;
    virtual std::int64_t pinnedCount() = 0;
};

} // namespace snipwell
