#pragma once

#include <string>

namespace snipwell {

// Keeps a second copy of the program from running on the same history: an exclusive lock on a
// file beside the database, held while the object lives and released by the system however
// the process ends. Two copies would each record every copy, counting it twice.
class InstanceLock final {
public:
    // Creates the file (and its folder) when needed and tries the lock once, without waiting.
    explicit InstanceLock(const std::string& filePath);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False only when another process holds the lock. A file that cannot be created or
    // locked does not stop the program: the lock then counts as held.
    bool isHeld() const { return held; }

private:
    int descriptor = -1;
    bool held = true;
};

} // namespace snipwell
