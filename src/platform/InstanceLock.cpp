#include "platform/InstanceLock.h"

#include "platform/PrivateFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace snipwell {

InstanceLock::InstanceLock(const std::string& filePath) {
    // The lock lives in the history's own folder, which only its owner may enter.
    makePrivateFolder(std::filesystem::path(filePath).parent_path(), FolderLinks::Followed);
    if (makePrivateFile(filePath))
        return;
    descriptor = ::open(filePath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return;
    held = errno != EWOULDBLOCK;
}

InstanceLock::~InstanceLock() {
    if (descriptor >= 0)
        ::close(descriptor);
}

} // namespace snipwell
