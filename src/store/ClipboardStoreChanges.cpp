// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ClipboardStore.h"

#include "platform/Clock.h"
#include "store/Statement.h"

#include <cmath>

// What the store tells of its changes, for the sync journal that follows them.

namespace snipwell {

// Builds what onHistoryChange is told. Callers pass a finished change, or let describeEntry() read
// the row by id and set the kind themselves; postChange() then stamps the time and calls the
// listener, if there is one.
void ClipboardStore::postChange(HistoryChange change) const {
    if (onHistoryChange)
        onHistoryChange(stamped(std::move(change)));
}

HistoryChange ClipboardStore::stamped(HistoryChange change) const {
    const double now = clock.now();
    // Seconds become rounded milliseconds: 12.3456 gives 12346. A time that is not finite has no
    // usable rounding and becomes 0.
    change.at = std::isfinite(now) ? static_cast<std::int64_t>(std::llround(now * 1000.0)) : 0;
    return change;
}

std::optional<HistoryChange> ClipboardStore::describeEntry(std::int64_t id) const {
    if (!db || !onHistoryChange)
        return std::nullopt;
    Statement select(db, "SELECT content_hash, content_type, content, source_app FROM "
                         "clipboard_items WHERE id = ?");
    if (!select.prepared())
        return std::nullopt;
    select.bindInt64(1, id);
    if (select.step() != SQLITE_ROW)
        return std::nullopt;
    HistoryChange change;
    change.contentHash = select.text(0);
    change.contentType = contentTypeFromName(select.text(1));
    change.content = select.text(2);
    change.sourceApp = select.text(3);
    return change;
}

} // namespace snipwell
