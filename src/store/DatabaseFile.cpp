// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/DatabaseFile.h"

#include "Utils/Log.h"
#include "platform/system/PrivateFiles.h"
#include "store/Statement.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <map>
#include <mutex>
#include <string_view>

namespace snipwell {

namespace {

constexpr Log log("ClipboardStore");

// The files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* companionSuffixes[] = {"-journal", "-wal", "-shm"};

// A broken file names itself by these results; a busy or locked one is only busy.
bool isDamage(int code) {
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// How much of the file is read before it is trusted.
enum class Check {
    // Every page (SQLite's quick check): after an end that did not close the file cleanly, or
    // when the file changed since.
    Full,
    // The schema only, which every statement needs readable: the file is as this program
    // left it when it closed cleanly.
    Schema,
};

// The reason the database cannot be used, or nothing when it passes the check (a check that
// the file could not make, because another process holds a lock, counts as passed; `made`
// then stays false).
std::optional<std::string> damage(sqlite3* db, Check how, bool& made) {
    Statement check(db, how == Check::Full ? "PRAGMA quick_check"
                                           : "SELECT count(*) FROM sqlite_master");
    if (!check.prepared())
        return isDamage(sqlite3_errcode(db)) ? std::optional(errorMessage(db)) : std::nullopt;
    const int first = check.step();
    if (first != SQLITE_ROW)
        return isDamage(sqlite3_errcode(db)) ? std::optional(errorMessage(db)) : std::nullopt;
    made = true;
    const std::string verdict = check.text(0);
    if (how == Check::Schema || verdict == "ok")
        return std::nullopt;
    return quickCheckReason(verdict);
}

// The file's identity, size and time of change, as kept in the clean-end mark; nothing
// without a file.
std::optional<std::string> fileStamp(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return std::to_string(status.st_dev) + " " + std::to_string(status.st_ino) + " " +
           std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec) + "\n";
}

std::string cleanEndMark(const std::string& path) {
    return path + "-closed";
}

// Whether the file was closed cleanly and not changed since: its mark names it as it is now
// and no write-ahead log was left beside it. The mark is taken away, so that an end without
// a clean close, from now on, leaves none.
bool takeCleanEndMark(const std::string& path) {
    const std::string mark = cleanEndMark(path);
    const int fd = ::open(mark.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    char kept[128] = {};
    const ssize_t read = ::read(fd, kept, sizeof kept - 1);
    ::close(fd);
    ::unlink(mark.c_str());
    const auto stamp = fileStamp(path);
    struct stat log {};
    return read > 0 && stamp && *stamp == std::string_view(kept, static_cast<std::size_t>(read)) &&
           ::lstat((path + "-wal").c_str(), &log) != 0;
}

// An empty or missing file becomes a fresh database; anything else must begin with SQLite's
// own 16-byte header text. The header is read through one descriptor per file kept open for
// the life of the process: closing a descriptor of the database releases every POSIX lock the
// process holds on it, those of its open SQLite connections included (the view's, the capture
// worker's), whose writes would then go unlocked beside another program's and be lost.
bool hasDatabaseHeader(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, int> descriptors;
    const std::lock_guard lock(mutex);
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0)
        return true;
    auto kept = descriptors.find(path);
    struct stat held {};
    if (kept != descriptors.end() && (::fstat(kept->second, &held) != 0 ||
                                      held.st_ino != named.st_ino || held.st_dev != named.st_dev)) {
        // The file was moved aside and replaced; no connection of ours holds the old one.
        ::close(kept->second);
        descriptors.erase(kept);
        kept = descriptors.end();
    }
    if (kept == descriptors.end()) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return true;
        kept = descriptors.emplace(path, fd).first;
    }
    char header[16] = {};
    const ssize_t read = ::pread(kept->second, header, sizeof header, 0);
    if (read <= 0)
        return true;
    return read == sizeof header &&
           std::string_view(header, sizeof header) == std::string_view("SQLite format 3\0", 16);
}

// True when the file is already a regular file of the user's with mode 0600 (not a link).
bool isAlreadyPrivate(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           (status.st_mode & 07777) == 0600 && status.st_uid == ::geteuid();
}

// A missing file counts as private: SQLite creates the companions with the database's mode.
bool needsTightening(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && !isAlreadyPrivate(path);
}

// Makes the file 0600 (and its companions), then opens it; false after logging a failure.
// A link in its place is refused, never followed. Files that are already private are left
// alone: closing a descriptor of the database or its -shm file releases every lock this
// process holds on it, including those of another connection open in this process (the
// capture worker's, the search's), and a reader that then finds the -shm unlocked rebuilds it
// under their feet.
bool openPrivately(const std::string& path, sqlite3*& db) {
    const auto failure = isAlreadyPrivate(path) ? std::nullopt : makePrivateFile(path);
    if (failure)
        log.error("Failed to open database: " + path + ": " + failure->text);
    for (const char* suffix : companionSuffixes) {
        if (needsTightening(path + suffix))
            tightenPrivateFile(path + suffix);
    }
    // Opened even after a failure above, so that every operation reports its own failure.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        if (!failure)
            log.error("Failed to open database: " + errorMessage(db));
        return false;
    }
    return !failure;
}

} // namespace

std::string quickCheckReason(const std::string& verdict) {
    std::string reason = "quick check: ";
    for (const char character : verdict) {
        if (character == '\n')
            reason += "; ";
        else
            reason += character;
    }
    return reason;
}

std::string corruptDatabaseName(const std::string& path, std::int64_t now) {
    const std::time_t seconds = static_cast<std::time_t>(now);
    std::tm parts{};
    char stamp[32] = "0";
    if (gmtime_r(&seconds, &parts))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    return path + ".corrupt-" + stamp;
}

std::optional<std::string> moveDamagedDatabase(const std::string& path, std::int64_t now) {
    const std::string base = corruptDatabaseName(path, now);
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        const auto failure = moveAside(path, aside);
        if (failure && failure->errorNumber == EEXIST)
            continue;
        if (failure) {
            log.error("Failed to move the damaged database aside: " + failure->text);
            return std::nullopt;
        }
        for (const char* suffix : companionSuffixes)
            moveAside(path + suffix, aside + suffix);
        return aside;
    }
    return std::nullopt;
}

OpenedDatabase openDatabaseFile(const std::string& path, std::int64_t now) {
    OpenedDatabase opened;
    // Told before SQLite opens it, which would otherwise take a journal beside a file that is
    // no database for a broken one of its own and empty it.
    std::optional<std::string> reason;
    const bool trusted = takeCleanEndMark(path);
    bool checked = false;
    if (!isSymbolicLink(path) && !hasDatabaseHeader(path))
        reason = "file is not a database";
    else if (!openPrivately(path, opened.db))
        return opened;
    else
        reason = damage(opened.db, trusted ? Check::Schema : Check::Full, checked);
    if (!reason) {
        opened.isOpen = true;
        opened.checkedWhole = !trusted && checked;
        return opened;
    }
    if (opened.db)
        sqlite3_close(opened.db);
    opened.db = nullptr;
    opened.movedAsideTo = moveDamagedDatabase(path, now);
    if (!opened.movedAsideTo) {
        // Kept in use as it is: every operation then tries and reports its own failure.
        log.error("The database is damaged (" + *reason + ")");
        openPrivately(path, opened.db);
        return opened;
    }
    log.error("The database is damaged (" + *reason + "); moved it to " + *opened.movedAsideTo +
              " and started a new one");
    opened.isOpen = openPrivately(path, opened.db);
    return opened;
}

void markCleanEnd(const std::string& path) {
    const auto stamp = fileStamp(path);
    if (!stamp)
        return;
    const std::string mark = cleanEndMark(path);
    const int fd =
        ::open(mark.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const bool written =
        ::write(fd, stamp->data(), stamp->size()) == static_cast<ssize_t>(stamp->size());
    if (::close(fd) != 0 || !written)
        ::unlink(mark.c_str());
}

} // namespace snipwell
