#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace snipwell {

InstanceLock::InstanceLock(const std::string& filePath) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(filePath).parent_path(), ignored);
    descriptor = ::open(filePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
