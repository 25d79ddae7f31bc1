#include "platform/InstanceLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace snipwell {
namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    InstanceLockTest() {
        std::string pattern = std::filesystem::temp_directory_path() / "snipwell-lock-XXXXXX";
        if (mkdtemp(pattern.data()))
            folder = pattern;
    }
    ~InstanceLockTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

TEST_F(InstanceLockTest, OnlyTheFirstHolderUntilItEnds) {
    const std::string path = folder / "Snipwell" / "snipwell.lock";
    auto first = std::make_unique<InstanceLock>(path);
    EXPECT_TRUE(first->isHeld());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(InstanceLock(path).isHeld());
    first.reset();
    EXPECT_TRUE(InstanceLock(path).isHeld());
}

TEST_F(InstanceLockTest, AFileThatCannotBeMadeDoesNotStopTheProgram) {
    std::filesystem::create_directory(folder / "occupied");
    const std::string blocked = folder / "occupied";
    // A folder stands where the lock file should be: it cannot be opened for writing.
    EXPECT_TRUE(InstanceLock(blocked).isHeld());
    EXPECT_TRUE(InstanceLock(blocked).isHeld());
}

} // namespace
} // namespace snipwell
