// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/InstanceLock.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace snipwell {
namespace {

using Outcome = InstanceLock::Outcome;

// Checks which outcome an InstanceLock reaches for a path: held, held by another, or refused
// because of what stands there. A lock claims its path in its constructor and gives it up when it
// is destroyed, so the lifetimes of the objects set the order of events in these tests. Many
// checks use a temporary lock, which is gone again at the end of its statement. The fixture gives
// each test a fresh temporary folder, and removes it afterwards.
class InstanceLockTest : public ::testing::Test {
protected:
    InstanceLockTest() {
        // mkdtemp writes the final name over the X's in place, so the pattern has to be a
        // modifiable string; folder is set from it afterwards.
        std::string pattern = std::filesystem::temp_directory_path() / "snipwell-lock-XXXXXX";
        if (mkdtemp(pattern.data()))
            folder = pattern;
    }
    ~InstanceLockTest() override {
        // The overload with an error code does not report a failed removal by throwing, which a
        // destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

TEST_F(InstanceLockTest, OnlyTheFirstHolderUntilItEnds) {
    const std::string path = folder / "Snipwell" / "snipwell.lock";
    auto first = std::make_unique<InstanceLock>(path);
    EXPECT_EQ(first->outcome(), Outcome::Held);
    EXPECT_TRUE(std::filesystem::exists(path));
    // Both locks live in the same process here, so the claim has to conflict between two objects
    // and not just between two processes.
    EXPECT_EQ(InstanceLock(path).outcome(), Outcome::HeldByAnother);
    first.reset();
    EXPECT_EQ(InstanceLock(path).outcome(), Outcome::Held);
}

TEST_F(InstanceLockTest, TheFileAndItsFolderAreOwnerOnly) {
    // Under this mask a folder asked for with 0777 becomes 0755 and a file asked for with 0666
    // becomes 0644, so the owner-only modes below cannot come from a strict umask.
    const mode_t previousMask = ::umask(022);
    const auto mode = [](const std::filesystem::path& path) {
        return std::filesystem::symlink_status(path).permissions();
    };
    const std::string path = folder / "Snipwell" / "snipwell.lock";
    EXPECT_EQ(InstanceLock(path).outcome(), Outcome::Held);
    // The lock of the line above has already ended, so its file and folder must outlast it for
    // their modes to be read.
    EXPECT_EQ(mode(folder / "Snipwell"), std::filesystem::perms::owner_all);
    EXPECT_EQ(mode(path), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // An older version's lock file is tightened.
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    EXPECT_EQ(InstanceLock(path).outcome(), Outcome::Held);
    EXPECT_EQ(mode(path), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ::umask(previousMask);
}

void makeSocket(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the field is copied; the last one stays zero from the initialisation, so
    // the path is terminated even when it is cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // bind creates the socket's file, which stays in the folder after the descriptor is closed.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Whatever stands in the lock file's place, other than a regular file of this user, is left as
// it is and refuses the start: with it, a second copy of the program would run beside the first.
TEST_F(InstanceLockTest, AnythingButARegularFileOfTheUserIsRefusedAndLeftAlone) {
    const std::filesystem::path target = folder / "target";
    std::ofstream(target) << "words";
    std::filesystem::permissions(target, std::filesystem::perms(0644));
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    } cases[] = {
        {"folder", [](const auto& path) { std::filesystem::create_directory(path); },
         "it is a folder"},
        {"dangling link",
         [&](const auto& path) { std::filesystem::create_symlink(folder / "nothing", path); },
         "it is a symbolic link"},
        {"link to a file", [&](const auto& path) { std::filesystem::create_symlink(target, path); },
         "it is a symbolic link"},
        {"fifo", [](const auto& path) { ::mkfifo(path.c_str(), 0600); },
         "it is not a regular file"},
        {"socket", makeSocket, "it is not a regular file"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        const std::filesystem::path path = folder / item.name;
        item.make(path);
        // symlink_status looks at the link itself, so a link that was replaced by a file, or
        // removed, would show up as a changed type.
        const auto before = std::filesystem::symlink_status(path).type();
        const InstanceLock lock(path.string());
        EXPECT_EQ(lock.outcome(), Outcome::NotALockFile);
        EXPECT_EQ(lock.problem(), item.reason);
        // A second start while the first is refused is refused as well.
        EXPECT_EQ(InstanceLock(path.string()).outcome(), Outcome::NotALockFile);
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
    }
    // A mode tightened through the link would read 0600 here.
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0644));
    // The same file is accepted under its own name, so the link was what made the earlier case
    // fail.
    EXPECT_EQ(InstanceLock(target.string()).outcome(), Outcome::Held);
}

TEST_F(InstanceLockTest, AnotherUsersFileIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing the owner needs root";
    const std::string path = folder / "snipwell.lock";
    std::ofstream(path) << "";
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    const InstanceLock lock(path);
    EXPECT_EQ(lock.outcome(), Outcome::NotALockFile);
    EXPECT_EQ(lock.problem(), "it belongs to another user");
}

TEST_F(InstanceLockTest, AFileThatCannotBeMadeDoesNotStopTheProgram) {
    // A regular file stands where the lock's folder should be.
    std::ofstream(folder / "occupied") << "words";
    const std::string blocked = folder / "occupied" / "snipwell.lock";
    // No lock file can exist below a regular file, yet the outcome is Held, so here Held means
    // that the program may start and not that others are kept out.
    EXPECT_EQ(InstanceLock(blocked).outcome(), Outcome::Held);
    EXPECT_EQ(InstanceLock(blocked).outcome(), Outcome::Held);
}

} // namespace
} // namespace snipwell
