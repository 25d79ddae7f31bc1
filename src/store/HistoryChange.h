// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ClipboardItem.h"

#include <cstdint>
#include <string>

namespace snipwell {

// One change the store made to the history for the user: a capture, a copy back, a pin, a
// delete, a clear-all. Retention's removals are none; they are each machine's own.
struct HistoryChange {
    enum class Kind { NewEntry, Recopy, Pin, Unpin, Delete, ClearAll };
    Kind kind = Kind::NewEntry;
    // Of the entry changed; empty for a clear-all.
    std::string contentHash;
    ContentType contentType = ContentType::Text;
    // As the entry's row holds it: the text, the file paths, an image's picture path.
    std::string content;
    std::string sourceApp;
    // Milliseconds since 1970, from the store's clock.
    std::int64_t at = 0;
    // A clear-all that kept the pinned entries.
    bool keepPinned = false;

    static HistoryChange clearAll(bool keepPinned) {
        HistoryChange change;
        change.kind = Kind::ClearAll;
        change.keepPinned = keepPinned;
        return change;
    }
};

} // namespace snipwell
