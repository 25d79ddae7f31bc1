// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Private to StoreSyncedHistory's .cpp files: the store's statement handle and the nullable
// columns of the sync tables.

#include "store/Statement.h"

#include <cstdint>
#include <optional>

namespace snipwell::SyncSql {

inline void bindOptional(Statement& statement, int index,
                         const std::optional<std::int64_t>& value) {
    if (value)
        statement.bindInt64(index, *value);
    else
        statement.bindNull(index);
}

inline std::optional<std::int64_t> optionalColumn(const Statement& statement, int column) {
    if (statement.isNull(column))
        return std::nullopt;
    return statement.int64(column);
}

} // namespace snipwell::SyncSql
