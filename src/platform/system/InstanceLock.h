// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace snipwell {

// Keeps a second copy of the program from running on the same history: an exclusive lock on a
// file beside the database, held while the object lives and released by the system however
// the process ends. Two copies would each record every copy, counting it twice, and each run
// the store's migrations.
class InstanceLock final {
public:
    enum class Outcome {
        // This process holds the lock, or the file cannot be made or locked at all (a folder
        // that cannot be written): the program then runs without it.
        Held,
        // Another process holds it.
        HeldByAnother,
        // Something else than a regular file of this user stands at the path (a folder, a
        // link, a FIFO, another user's file): no lock can be trusted, so no copy may start.
        NotALockFile,
    };

    // Creates the file (and its folder) when needed and tries the lock once, without waiting.
    // Nothing that stands at the path is changed but a lock file's permissions.
    explicit InstanceLock(const std::string& filePath);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Outcome outcome() const { return result; }
    // Why the path holds no lock file ("it is a folder"); empty unless NotALockFile.
    const std::string& problem() const { return reason; }

private:
    void refuse(std::string why);

    int descriptor = -1;
    Outcome result = Outcome::Held;
    std::string reason;
};

} // namespace snipwell
