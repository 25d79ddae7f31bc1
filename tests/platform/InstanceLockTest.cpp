/*
 * Checks that an InstanceLock lets one holder at a time have a lock file, that the file and its
 * folder are private to the user, and that a lock file that cannot be made does not keep the
 * program from running. Each test works in its own temporary folder; a lock lasts as long as its
 * object, so temporaries release theirs at the end of the statement.
 */
#include "platform/InstanceLock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace snipwell {
namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    InstanceLockTest() {
        // mkdtemp() writes the final name over the X characters, so it needs a string it may
        // change.
        std::string pattern = std::filesystem::temp_directory_path() / "snipwell-lock-XXXXXX";
        if (mkdtemp(pattern.data()))
            folder = pattern;
    }
    ~InstanceLockTest() override {
        std::error_code ignored;
        // The error_code form does not throw on a file system error, which a destructor must not
        // let out.
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

TEST_F(InstanceLockTest, OnlyTheFirstHolderUntilItEnds) {
    const std::string path = folder / "Snipwell" / "snipwell.lock";
    // The Snipwell folder does not exist yet; the lock has to create it.
    auto first = std::make_unique<InstanceLock>(path);
    EXPECT_TRUE(first->isHeld());
    EXPECT_TRUE(std::filesystem::exists(path));
    // Both objects are in the same process, so the lock must hold between two openings of the file
    // and not just between processes.
    EXPECT_FALSE(InstanceLock(path).isHeld());
    first.reset();
    EXPECT_TRUE(InstanceLock(path).isHeld());
}

TEST_F(InstanceLockTest, TheFileAndItsFolderAreOwnerOnlyAndALinkIsNotFollowed) {
    // With this mask new files would usually get 0644 and folders 0755, so owner-only modes must
    // come from the lock itself.
    const mode_t previousMask = ::umask(022);
    const auto folderMode = [](const std::filesystem::path& path) {
        // symlink_status() reports on the path itself and does not follow a link.
        return std::filesystem::symlink_status(path).permissions();
    };
    const std::string path = folder / "Snipwell" / "snipwell.lock";
    EXPECT_TRUE(InstanceLock(path).isHeld());
    EXPECT_EQ(folderMode(folder / "Snipwell"), std::filesystem::perms::owner_all);
    EXPECT_EQ(folderMode(path),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // An older version's lock file is tightened.
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    EXPECT_TRUE(InstanceLock(path).isHeld());
    EXPECT_EQ(folderMode(path),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A link in its place is neither followed nor turned into a lock on its target.
    std::filesystem::remove(path);
    std::ofstream(folder / "target") << "words";
    std::filesystem::permissions(folder / "target", std::filesystem::perms(0644));
    std::filesystem::create_symlink(folder / "target", path);
    // A named object, so it is still alive when the target is locked below; that lock succeeds
    // only if this one did not take the target.
    const InstanceLock linked(path);
    EXPECT_TRUE(linked.isHeld());
    EXPECT_EQ(folderMode(folder / "target"), std::filesystem::perms(0644));
    EXPECT_TRUE(InstanceLock(folder / "target").isHeld());
    ::umask(previousMask);
}

TEST_F(InstanceLockTest, AFileThatCannotBeMadeDoesNotStopTheProgram) {
    std::filesystem::create_directory(folder / "occupied");
    const std::string blocked = folder / "occupied";
    // A folder stands where the lock file should be: it cannot be opened for writing.
    EXPECT_TRUE(InstanceLock(blocked).isHeld());
    // Nothing was locked the first time either, so the answer stays true on each try.
    EXPECT_TRUE(InstanceLock(blocked).isHeld());
}

} // namespace
} // namespace snipwell
