// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/DatabaseFileWatch.h"

#include <sys/stat.h>
#include <unistd.h>

namespace snipwell {

namespace {

std::optional<FileIdentity> identityAt(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

// Removes the file at the path when it is the one given, or any file when none is given.
void removeIf(const std::string& path, const std::optional<FileIdentity>& owned, bool any) {
    const auto standing = identityAt(path);
    if (standing && (any || standing == owned))
        ::unlink(path.c_str());
}

} // namespace

DatabaseFiles databaseFilesAt(const std::string& path) {
    return {identityAt(path), identityAt(path + "-wal"), identityAt(path + "-shm")};
}

DatabaseAtPath databaseAtPath(const std::string& path, const DatabaseFiles& opened) {
    const auto standing = identityAt(path);
    if (!standing)
        return DatabaseAtPath::Removed;
    return standing == opened.database ? DatabaseAtPath::Same : DatabaseAtPath::Replaced;
}

bool writerWentOn(const std::string& path, const DatabaseFiles& opened) {
    const DatabaseFiles standing = databaseFilesAt(path);
    return standing.database && standing.database != opened.database &&
           !(opened.shm && standing.shm == opened.shm);
}

void clearLeftFiles(const std::string& path, const DatabaseFiles& opened, DatabaseAtPath found) {
    const bool any = found == DatabaseAtPath::Removed;
    // A journal is only ever open for a write, and none is open now.
    if (any)
        removeIf(path + "-journal", std::nullopt, true);
    removeIf(path + "-wal", opened.wal, any);
    removeIf(path + "-shm", opened.shm, any);
}

} // namespace snipwell
