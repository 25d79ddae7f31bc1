// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/SyncSection.h"
#include "fakes/InMemorySettingsStore.h"
#include "settings/Preferences.h"
#include "support/LogCapture.h"
#include "sync/SyncPaths.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>

namespace snipwell::testing {
namespace {

namespace fs = std::filesystem;

// Drives the sync preferences section through its own widgets, with an in-memory settings store
// and a temporary directory in place of the user's. The fixture points XDG_CONFIG_HOME at that
// directory and puts the old value back at the end. Its setUp helper chooses the folder, enters a
// passphrase and waits for the key, which is derived on another thread. The tests then compare the
// stored settings with what the widgets show. The parameters built here use libsodium's lowest
// cost, so deriving a key takes little time.
KeyParameters quickParameters() {
    KeyParameters parameters;
    parameters.opsLimit = crypto_pwhash_OPSLIMIT_MIN;
    parameters.memLimit = crypto_pwhash_MEMLIMIT_MIN;
    parameters.salt.fill(0x33);
    return parameters;
}

// A configuration home and a sync folder per test; the section without a running sync.
class SyncSectionTest : public ::testing::Test {
protected:
    SyncSectionTest() {
        // mkdtemp writes the final name over the six X characters, so it needs a writable buffer,
        // not a literal.
        std::string pattern = (fs::temp_directory_path() / "snipwell-section-XXXXXX").string();
        root = mkdtemp(pattern.data());
        fs::create_directories(root / "shared");
        // Copied into a string before setenv runs, because the pointer from getenv may not survive
        // a change to the environment.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            oldConfigHome = old;
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    }
    ~SyncSectionTest() override {
        // A variable that was absent is removed again rather than left set, so later tests in this
        // process see the environment as it was.
        if (oldConfigHome)
            setenv("XDG_CONFIG_HOME", oldConfigHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(root);
    }

    // Chooses the shared folder and sets the passphrase; waits for the key.
    void setUp(SyncSection& section, const QString& passphrase) {
        // Answers the choice of folder from code, so it must be in place before the button is
        // clicked.
        section.pickFolder = [this] { return QString::fromStdString((root / "shared").string()); };
        QTest::mouseClick(section.chooseButton(), Qt::LeftButton);
        section.passphraseField()->setText(passphrase);
        QTest::mouseClick(section.passphraseButton(), Qt::LeftButton);
        // The key is derived on a thread of its own; the button comes back when it is done.
        QDeadlineTimer deadline(10000);
        // qWait keeps the event loop running, which a plain sleep would not. The loop also relies
        // on the click having disabled the button already; otherwise it would end at once.
        while (!section.passphraseButton()->isEnabled() && !deadline.hasExpired())
            QTest::qWait(10);
        ASSERT_TRUE(section.passphraseButton()->isEnabled());
    }

    fs::path root;
    // Empty means the variable was not set when the test began.
    std::optional<std::string> oldConfigHome;
    InMemorySettingsStore settings;
    LogCapture log;
};

TEST_F(SyncSectionTest, APassphraseSetForAChosenFolderKeepsTheKeyAndNamesTheFolder) {
    SyncSection section(settings, nullptr, quickParameters());
    EXPECT_EQ(section.statusLabel()->text(), "未同步：没有设置同步文件夹。");
    setUp(section, "correct horse");

    EXPECT_EQ(settings.string(Preferences::syncFolder), (root / "shared").string());
    EXPECT_TRUE(fs::exists(syncKeyFile().value()));
    EXPECT_TRUE(section.passphraseField()->text().isEmpty());
    // The label now says that sync is on; before the setup it said that no sync folder was set.
    EXPECT_EQ(section.statusLabel()->text(), "同步已开启。");
    EXPECT_EQ(section.folderField()->text().toStdString(), (root / "shared").string());
}

TEST_F(SyncSectionTest, AnotherPassphraseForTheFolderSaysSoAndNamesNothing) {
    {
        SyncSection first(settings, nullptr, quickParameters());
        setUp(first, "correct horse");
    }
    // Overwrites what the first section stored, so the folder setting checked at the end cannot be
    // left over from it.
    settings.setString(Preferences::syncFolder, "");
    SyncSection section(settings, nullptr, quickParameters());
    setUp(section, "battery staple");
    // The label says that the passphrase differs from the one the folder was set up with.
    EXPECT_EQ(section.statusLabel()->text(), "同步密码与该文件夹设立时的密码不同。");
    EXPECT_EQ(settings.string(Preferences::syncFolder), "");
    // A refused passphrase stays in the field, while an accepted one is cleared from it.
    EXPECT_EQ(section.passphraseField()->text(), "battery staple");
}

TEST_F(SyncSectionTest, TheDeviceNameAndTheFileListSwitchAreSettings) {
    SyncSection section(settings, nullptr);
    section.deviceNameField()->setText("  laptop ");
    // setText does not emit editingFinished, so the test emits it by hand to have the name stored,
    // trimmed of its spaces.
    emit section.deviceNameField()->editingFinished();
    EXPECT_EQ(settings.string(Preferences::syncDeviceName), "laptop");
    EXPECT_FALSE(section.fileListsSwitch()->isChecked());
    // The switch was just seen to be off, so this is a real change; setting the same state again
    // would emit no toggled signal.
    section.fileListsSwitch()->setChecked(true);
    EXPECT_EQ(settings.integer(Preferences::syncFileLists), 1);
}

} // namespace
} // namespace snipwell::testing
