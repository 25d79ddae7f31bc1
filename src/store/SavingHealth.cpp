// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SavingHealth.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>

namespace snipwell {

// Sorts errno values and SQLite result codes into a few causes, and turns repeated failures into
// single notices. SavingHealth maps each failing part to its latest cause; failed() and
// succeeded() compare against that map to decide whether there is news.
SavingCause savingCauseOfErrno(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return SavingCause::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
        return SavingCause::NotWritable;
    case ENOTDIR:
    case ELOOP:
    case EEXIST:
    case EISDIR:
    case ENOENT:
        return SavingCause::FolderBroken;
    default:
        return SavingCause::Other;
    }
}

SavingCause savingCauseOfSqlite(int resultCode) {
    // The low byte of an extended code is its primary code: 1032 (8 + 4 * 256) becomes 8,
    // SQLITE_READONLY.
    switch (resultCode & 0xff) {
    case SQLITE_FULL:
        return SavingCause::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return SavingCause::NotWritable;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return SavingCause::DatabaseBroken;
    default:
        return SavingCause::Other;
    }
}

std::optional<SavingNotice> SavingHealth::failed(SavingPart part, SavingCause cause,
                                                 std::string reason) {
    // Looked up before the map is changed, or the new entry would always match itself.
    const bool known = std::any_of(failing.begin(), failing.end(),
                                   [cause](const auto& entry) { return entry.second == cause; });
    failing[part] = cause;
    if (known)
        return std::nullopt;
    return SavingNotice{false, cause, std::move(reason)};
}

std::optional<SavingNotice> SavingHealth::succeeded(SavingPart part) {
    // Erasing nothing means the part was not failing, so ordinary successes stay silent.
    if (failing.erase(part) == 0 || !failing.empty())
        return std::nullopt;
    return SavingNotice{true, SavingCause::Other, {}};
}

} // namespace snipwell
