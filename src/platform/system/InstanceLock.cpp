// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/InstanceLock.h"

#include "platform/system/PrivateFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace snipwell {

namespace {

// Why an item that stands at the path is no lock file of this user; empty for a regular file
// of the user.
std::string notALockFile(const struct stat& status) {
    if (S_ISDIR(status.st_mode))
        return "it is a folder";
    if (S_ISLNK(status.st_mode))
        return "it is a symbolic link";
    if (!S_ISREG(status.st_mode))
        return "it is not a regular file";
    if (status.st_uid != ::geteuid())
        return "it belongs to another user";
    return {};
}

} // namespace

InstanceLock::InstanceLock(const std::string& filePath) {
    // The lock lives in the history's own folder, which only its owner may enter.
    makePrivateFolder(std::filesystem::path(filePath).parent_path(), FolderLinks::Followed);
    makePrivateFile(filePath);
    struct stat status {};
    if (::lstat(filePath.c_str(), &status) == 0) {
        if (std::string why = notALockFile(status); !why.empty()) {
            refuse(std::move(why));
            return;
        }
    }
    // Without blocking on a FIFO put there since.
    descriptor = ::open(filePath.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ELOOP)
            refuse("it is a symbolic link");
        return;
    }
    // What was opened is what gets locked, whatever took the name after the first look.
    if (::fstat(descriptor, &status) == 0) {
        if (std::string why = notALockFile(status); !why.empty()) {
            refuse(std::move(why));
            return;
        }
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        result = Outcome::HeldByAnother;
}

InstanceLock::~InstanceLock() {
    if (descriptor >= 0)
        ::close(descriptor);
}

void InstanceLock::refuse(std::string why) {
    result = Outcome::NotALockFile;
    reason = std::move(why);
}

} // namespace snipwell
