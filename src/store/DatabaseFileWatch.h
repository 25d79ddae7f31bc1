// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace snipwell {

// A file as the system knows it, whatever its name: removed and made again, or replaced by
// another through a rename, the file at a path is another one.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The files of a database as a connection opened them: the database and, in write-ahead
// logging, its log and shared-memory file (absent when there were none).
struct DatabaseFiles {
    std::optional<FileIdentity> database;
    std::optional<FileIdentity> wal;
    std::optional<FileIdentity> shm;
};

// The files standing at a database's path and beside it now, without following a link.
DatabaseFiles databaseFilesAt(const std::string& path);

// What stands at the path of a connection's database now, against what it opened: a write
// into a removed or replaced file goes nowhere that anyone will read.
enum class DatabaseAtPath { Same, Removed, Replaced };
DatabaseAtPath databaseAtPath(const std::string& path, const DatabaseFiles& opened);

// Whether a reader that opened `opened` is to follow the writer to the database at the path:
// once the writer has gone on in another file there. Until then no file stands at the path, or
// the shared-memory file beside it is still the old one's, which the reader maps and which a
// connection to another database would reset.
bool writerWentOn(const std::string& path, const DatabaseFiles& opened);

// Clears the path for a new database after the one a connection opened went: the journal,
// log and shared-memory file at it go when they belong to the old one (all of them when it was
// removed, since no database owns them then; the ones it had open when it was replaced), as
// SQLite would take them for the new database's own.
void clearLeftFiles(const std::string& path, const DatabaseFiles& opened, DatabaseAtPath found);

} // namespace snipwell
