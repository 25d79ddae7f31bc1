// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncTestSupport.h"

#include "fakes/InMemorySettingsStore.h"
#include "settings/Preferences.h"
#include "support/LogCapture.h"
#include "sync/SyncPaths.h"
#include "sync/SyncSetup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace snipwell::testing {
namespace {

namespace fs = std::filesystem;

// A configuration home and a sync folder of its own per test.
class SyncSetupTest : public SyncFolderTest {
protected:
    // XDG_CONFIG_HOME is redirected before any test code asks for the key file, so the user's real
    // configuration is not touched. The old value is copied into a string because setenv may
    // invalidate the pointer getenv returned.
    SyncSetupTest() {
        fs::create_directories(root / "config");
        fs::create_directories(root / "shared");
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old)
            oldConfigHome = old;
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    }
    // The optional tells a variable that was not set from one set to an empty value, and each is
    // put back as it was. This runs before the base class removes the folder the variable points
    // into.
    ~SyncSetupTest() override {
        if (oldConfigHome)
            setenv("XDG_CONFIG_HOME", oldConfigHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // Uses the cheapest key parameters, since each call derives a key from the passphrase.
    SyncSetupOutcome setUp(const std::string& passphrase) {
        return setUpSync(settings, shared(), passphrase, quickKeyParameters());
    }
    std::string shared() const { return (root / "shared").string(); }

    InMemorySettingsStore settings;
    std::optional<std::string> oldConfigHome;
    LogCapture log;
};

TEST_F(SyncSetupTest, TheFirstDeviceSetsUpTheFolderAndKeepsOnlyTheKey) {
    ASSERT_EQ(setUp("correct horse"), SyncSetupOutcome::Done);
    EXPECT_EQ(settings.string(Preferences::syncFolder), shared());
    const std::string keyFile = syncKeyFile().value();
    struct stat info {};
    ASSERT_EQ(stat(keyFile.c_str(), &info), 0);
    // The mask leaves only the permission bits: the owner may read and write, nobody else may do
    // anything.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    // The stat above has already shown that the file exists; fileBytes gives an empty string for a
    // missing file, and this check would pass on that.
    EXPECT_EQ(fileBytes(keyFile).find("correct horse"), std::string::npos);

    const SyncConfiguration sync = readSyncConfiguration(settings);
    EXPECT_EQ(sync.condition, SyncCondition::Ready);
    EXPECT_TRUE(sync.key && sync.device);
    // The id is made once.
    EXPECT_EQ(readSyncConfiguration(settings).device, sync.device);
}

TEST_F(SyncSetupTest, AnotherPassphraseForASetUpFolderChangesNoSetting) {
    ASSERT_EQ(setUp("correct horse"), SyncSetupOutcome::Done);
    // Emptied so that a refused setup that still wrote the setting would be noticed. The shared
    // folder itself stays set up with the first passphrase, which is what the second one is
    // checked against.
    settings.setString(Preferences::syncFolder, "");
    EXPECT_EQ(setUp("battery staple"), SyncSetupOutcome::PassphraseDiffers);
    EXPECT_EQ(settings.string(Preferences::syncFolder), "");
    EXPECT_EQ(setUp(""), SyncSetupOutcome::PassphraseEmpty);
    // The passphrase is not empty here, so the missing folder is the only reason to refuse.
    EXPECT_EQ(setUpSync(settings, shared() + "/not-there", "x", quickKeyParameters()),
              SyncSetupOutcome::FolderMissing);
}

TEST_F(SyncSetupTest, TheConditionSaysWhatIsMissing) {
    EXPECT_EQ(readSyncConfiguration(settings).condition, SyncCondition::Off);
    ASSERT_EQ(setUp("correct horse"), SyncSetupOutcome::Done);
    // The folder setting stays, so sync still counts as wanted and only the key is lacking.
    fs::remove(syncKeyFile().value());
    EXPECT_EQ(readSyncConfiguration(settings).condition, SyncCondition::NeedsPassphrase);
    // The key file is still gone at this point, so this also shows that a missing folder is
    // reported ahead of a missing key.
    settings.setString(Preferences::syncFolder, shared() + "/unmounted");
    EXPECT_EQ(readSyncConfiguration(settings).condition, SyncCondition::FolderMissing);
}

} // namespace
} // namespace snipwell::testing
