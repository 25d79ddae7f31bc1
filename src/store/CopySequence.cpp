// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/CopySequence.h"

#include "Utils/Log.h"
#include "store/Statement.h"

namespace snipwell {

namespace {

constexpr Log log("ClipboardStore");

} // namespace

void migrateAddCopySequence(sqlite3* db) {
    if (Statement(db, "SELECT copy_seq FROM clipboard_items LIMIT 0").prepared())
        return;
    if (auto error = execute(db, "ALTER TABLE clipboard_items ADD COLUMN copy_seq INTEGER"))
        log.info("Migration add copy_seq: " + *error);
}

std::string renumberCopySequences() {
    // Without the unique index while the numbers change places.
    return "DROP INDEX IF EXISTS idx_copy_seq; UPDATE clipboard_items SET copy_seq = ordered.n "
           "FROM (SELECT id, row_number() OVER (ORDER BY last_copied_at, copy_seq, id) AS n FROM "
           "clipboard_items) AS ordered WHERE clipboard_items.id = ordered.id; CREATE UNIQUE "
           "INDEX idx_copy_seq ON clipboard_items(copy_seq);";
}

} // namespace snipwell
