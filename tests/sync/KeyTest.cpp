// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncTestSupport.h"

#include "platform/system/PrivateFiles.h"
#include "support/LogCapture.h"
#include "support/ScopedVariable.h"
#include "sync/KeySetup.h"
#include "sync/SyncPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <variant>

namespace snipwell::testing {
namespace {

namespace fs = std::filesystem;

// The first device sets the folder up with limits small enough for a test.
class KeyTest : public SyncFolderTest {
protected:
    // Several devices are played in one folder: each has its own key file next to the parameters
    // they share.
    std::string keyFile(const std::string& device) const { return root / (device + ".key"); }
    // Not the SetUp() hook of GoogleTest, which differs in case: tests call this themselves, once
    // per device. It gives either the key or the reason there is none.
    std::variant<SyncKey, KeySetupProblem> setUp(const std::string& passphrase,
                                                 const std::string& device) {
        return setUpSyncKey(root, passphrase, keyFile(device), quickKeyParameters());
    }
};

TEST(KeyParametersTest, ParametersReadBackAsWritten) {
    KeyParameters parameters = newKeyParameters(KeyStrength::Moderate);
    // A check value is 64 hexadecimal digits, so 'c' makes a well-formed one and the round trip
    // covers that field as well.
    parameters.check = std::string(64, 'c');
    EXPECT_EQ(parseKeyParameters(formatKeyParameters(parameters)), parameters);
    const KeyParameters other = newKeyParameters(KeyStrength::Moderate);
    EXPECT_NE(other.salt, parameters.salt) << "each folder gets a salt of its own";
}

// Each case departs from the valid text in one respect, apart from the empty file, so a refusal
// can be put down to that respect.
TEST(KeyParametersTest, OtherVersionsAndDamagedFilesAreRefused) {
    const std::string salt = "salt 5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a\n";
    const std::string valid =
        "snipwell-kdf 1\nalgorithm argon2id13\nopslimit 3\nmemlimit 268435456\n" + salt;
    // Confirms that the starting text parses, even without a check line; otherwise the cases below
    // could be refused for some other reason.
    ASSERT_TRUE(parseKeyParameters(valid));
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a newer version", "snipwell-kdf 2\nalgorithm argon2id13\nopslimit 3\nmemlimit "
                            "268435456\n" +
                                salt},
        {"another algorithm",
         "snipwell-kdf 1\nalgorithm argon2i13\nopslimit 3\nmemlimit 268435456\n" + salt},
        {"a salt cut short", "snipwell-kdf 1\nalgorithm argon2id13\nopslimit 3\nmemlimit "
                             "268435456\nsalt 5a5a\n"},
        {"a memory limit below the minimum",
         "snipwell-kdf 1\nalgorithm argon2id13\nopslimit 3\nmemlimit 10\n" + salt},
        {"a negative pass count",
         "snipwell-kdf 1\nalgorithm argon2id13\nopslimit -3\nmemlimit 268435456\n" + salt},
        {"a check value that is not hexadecimal", valid + "check " + std::string(64, 'x') + "\n"},
        {"an empty file", ""},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(parseKeyParameters(c.text)) << c.what;
}

// The key follows from the passphrase and the salt in the folder's parameters. The second device
// therefore has to take the parameters it finds; writing new ones would give it another key and
// lock out the first device.
TEST_F(KeyTest, SecondDeviceWithTheSamePassphraseGetsTheSameKey) {
    const auto first = setUp("correct horse", "a");
    ASSERT_TRUE(std::holds_alternative<SyncKey>(first));
    const auto parameters = readKeyParameters(root);
    ASSERT_TRUE(parameters);
    EXPECT_EQ(parameters->check, std::get<SyncKey>(first).checkValue())
        << "the first device writes the check value";

    const auto second = setUp("correct horse", "b");
    ASSERT_TRUE(std::holds_alternative<SyncKey>(second));
    EXPECT_EQ(std::get<SyncKey>(second).sealingKey(), std::get<SyncKey>(first).sealingKey());
    EXPECT_EQ(readKeyParameters(root), parameters) << "the parameters are written once";
}

// The check value in the folder reveals the mismatch before anything is stored. A key file written
// here would later load as if it were right, and none of the other devices' records would open
// with it.
TEST_F(KeyTest, WrongPassphraseIsToldAndNoKeyFileIsWritten) {
    ASSERT_TRUE(std::holds_alternative<SyncKey>(setUp("correct horse", "a")));
    LogCapture log;
    const auto wrong = setUp("correct h0rse", "b");
    ASSERT_TRUE(std::holds_alternative<KeySetupProblem>(wrong));
    EXPECT_EQ(std::get<KeySetupProblem>(wrong), KeySetupProblem::PassphraseDiffers);
    EXPECT_FALSE(fs::exists(keyFile("b")));
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "[Sync] The passphrase differs from the one the sync folder was set "
                               "up with"});
}

TEST_F(KeyTest, KeyFileIsPrivateHoldsNoPassphraseAndBelongsToItsSalt) {
    const std::string passphrase = "correct horse battery staple";
    ASSERT_TRUE(std::holds_alternative<SyncKey>(setUp(passphrase, "a")));
    struct stat status {};
    ASSERT_EQ(::stat(keyFile("a").c_str(), &status), 0);
    // The mask leaves only the permission bits: 0600 lets the owner read and write and gives
    // nobody else access.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(fileBytes(keyFile("a")).find(passphrase), std::string::npos);

    const auto parameters = readKeyParameters(root).value();
    const auto loaded = SyncKey::load(keyFile("a"), parameters);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->checkValue(), parameters.check);

    KeyParameters setUpAgain = parameters;
    // The key file records the salt it was derived with. When the folder is set up again with
    // another salt, the stored key no longer fits and load() must refuse it, so that the
    // passphrase is asked for instead of a stale key being used.
    setUpAgain.salt.fill(0x11);
    EXPECT_FALSE(SyncKey::load(keyFile("a"), setUpAgain))
        << "a key derived for another salt is not taken";
    // The first line is well formed, but salt and key are one byte each, so the file is refused
    // for their length.
    writeBytes(keyFile("a"), "snipwell-sync-key 1\nsalt 00\nkey 00\n");
    EXPECT_FALSE(SyncKey::load(keyFile("a"), parameters));
}

// A parameters file that is present but does not parse must not be taken for a missing one: this
// device would then set the folder up anew, with a salt the other devices do not have.
TEST_F(KeyTest, UnreadableParametersGiveNoKey) {
    writeBytes(keyParametersFile(root), "snipwell-kdf 9\n");
    LogCapture log;
    const auto result = setUp("correct horse", "a");
    ASSERT_TRUE(std::holds_alternative<KeySetupProblem>(result));
    EXPECT_EQ(std::get<KeySetupProblem>(result), KeySetupProblem::ParametersUnreadable);
}

TEST_F(KeyTest, KeyAndDeviceIdLiveInTheConfigurationFolder) {
    // Points to a folder that does not exist yet, so the calls below have to create it along with
    // Snipwell inside it.
    const ScopedVariable config("XDG_CONFIG_HOME", (root / "config").string());
    EXPECT_EQ(syncKeyFile(), (root / "config/Snipwell/sync.key").string());
    ASSERT_TRUE(loadOrCreateDeviceId(*syncDeviceIdFile()));
    ASSERT_TRUE(std::holds_alternative<SyncKey>(
        setUpSyncKey(root, "correct horse", *syncKeyFile(), quickKeyParameters())));
    struct stat status {};
    ASSERT_EQ(::stat((root / "config/Snipwell").c_str(), &status), 0);
    // 0700 shuts other users out of the folder itself, in addition to the mode of the key file.
    EXPECT_EQ(status.st_mode & 0777, 0700u) << "the folders are made private";
    EXPECT_TRUE(fs::exists(root / "config/Snipwell/sync-device"));
    EXPECT_TRUE(SyncKey::load(*syncKeyFile(), *readKeyParameters(root)));
}

TEST_F(KeyTest, DeviceIdIsMadeOnceAndKept) {
    const std::string file = root / "device";
    const auto made = loadOrCreateDeviceId(file);
    ASSERT_TRUE(made);
    // The second call reads the file the first one wrote. A device that got a new id on each start
    // would appear to the others as a new device each time.
    EXPECT_EQ(loadOrCreateDeviceId(file), made);
    EXPECT_NE(DeviceId::random(), *made);
    // A damaged file gives no id rather than a fresh one, because a silent replacement would cut
    // the device off from the journal it has already written.
    writeBytes(file, "not an id\n");
    LogCapture log;
    EXPECT_FALSE(loadOrCreateDeviceId(file));
}

} // namespace
} // namespace snipwell::testing
