// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtSettingsStore.h"
#include "settings/Preferences.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Checks what QtSettingsStore puts in its file and how it reads values back as integers, doubles,
// strings and preferences. Each test works in its own temporary folder and mostly opens a second
// store on the same path to see what lasted. One test has a separate program do the writing, so
// nothing held in memory can stand in for the file. Others cover registered defaults, observers, a
// file that can't be written, and permissions.
extern char** environ;

namespace snipwell {

namespace {

namespace fs = std::filesystem;

// Runs the program with one argument and waits for it. Gives its exit code, or -1 when it couldn't
// be started or didn't exit normally, such as when a signal ended it.
int runChild(const std::string& program, const std::string& argument) {
    // The argument array takes pointers to non-const characters, hence the writable copies; it
    // must end with a null pointer.
    std::string programCopy = program, argumentCopy = argument;
    char* arguments[] = {programCopy.data(), argumentCopy.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class QtSettingsStoreTest : public ::testing::Test {
protected:
    QtSettingsStoreTest() {
        std::string pattern = (fs::temp_directory_path() / "snipwell-settings-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            folder = pattern;
    }
    ~QtSettingsStoreTest() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // One folder below the temporary one, which starts empty, so the store has to create that
    // folder itself.
    std::string file() const { return folder + "/Snipwell/Snipwell.conf"; }

    std::string folder;
};

} // namespace

TEST_F(QtSettingsStoreTest, ValuesWrittenByOneRunAreReadByTheNext) {
    ASSERT_EQ(runChild(SNIPWELL_SETTINGS_WRITER, file()), 0);
    ASSERT_TRUE(fs::is_regular_file(file()));
    const std::string contents = readFile(file());
    EXPECT_NE(contents.find("[General]"), std::string::npos) << contents;
    EXPECT_NE(contents.find("maxItemCount=500"), std::string::npos) << contents;

    QtSettingsStore settings(file());
    EXPECT_EQ(settings.integer("maxItemCount"), 500);
    EXPECT_EQ(Preferences::maxItemCount.wrappedValue(settings), 500);
    EXPECT_EQ(settings.integer("hotkeyKeyCode"), -7);
    // This is 2^53 + 1, which a double can't hold: a detour through one would read back
    // 9007199254740992.
    EXPECT_EQ(settings.integer("bigInteger"), 9007199254740993);
    EXPECT_DOUBLE_EQ(settings.doubleValue("clipboardPollingInterval"), 0.25);
    EXPECT_EQ(settings.doubleValue("snipwellLastUpdateCheckAt"), 1700000000.125);
    // integer() cuts the fraction off a stored double.
    EXPECT_EQ(settings.integer("snipwellLastUpdateCheckAt"), 1700000000);
    // A preference is stricter than integer(): the double 3.0 is whole and reads as 3, but 0.25 is
    // refused and gives the fallback of -1 rather than 0.
    EXPECT_EQ((Preferences::UserDefault<std::int64_t>{"wholeDouble", -1}.wrappedValue(settings)),
              3);
    EXPECT_EQ((Preferences::UserDefault<std::int64_t>{"clipboardPollingInterval", -1}.wrappedValue(
                  settings)),
              -1);
    EXPECT_EQ(settings.string("snipwellIgnoredUpdateVersion"), "1.2.3");
    // Holds characters that mean something in an INI file, a line break and a two-byte UTF-8
    // letter, so it survives only if escaping and encoding both work.
    EXPECT_EQ(settings.string("awkwardText"), "a, b=c;\"\xc3\xa9\"\n@x [y] #z");
    EXPECT_EQ(settings.integer("flag"), 1);
    EXPECT_EQ(settings.object("neverWritten"), std::nullopt);
    EXPECT_EQ(settings.integer("neverWritten"), 0);
}

TEST_F(QtSettingsStoreTest, RegisteredDefaultsAreReadButNeverWritten) {
    {
        QtSettingsStore settings(file());
        settings.registerDefaults({{"clipboardPollingInterval", 0.5},
                                   {"snipwellHistoryWindowOpenCount", std::int64_t{0}}});
        EXPECT_DOUBLE_EQ(settings.doubleValue("clipboardPollingInterval"), 0.5);
        EXPECT_FALSE(fs::exists(file()));
        settings.setInteger("snipwellHistoryWindowOpenCount", 3);
        // Registering a default again after a write must not hide the written 3.
        settings.registerDefaults({{"snipwellHistoryWindowOpenCount", std::int64_t{0}}});
        EXPECT_EQ(settings.integer("snipwellHistoryWindowOpenCount"), 3);
    }
    // Read after the first store is destroyed, so anything written at its end would show up as
    // well.
    EXPECT_EQ(readFile(file()).find("clipboardPollingInterval"), std::string::npos);
    QtSettingsStore reopened(file());
    EXPECT_EQ(reopened.object("clipboardPollingInterval"), std::nullopt);
    EXPECT_EQ(reopened.integer("snipwellHistoryWindowOpenCount"), 3);
}

TEST_F(QtSettingsStoreTest, HandEditedTextsReadByTheNumberRules) {
    fs::create_directories(fs::path(file()).parent_path());
    std::ofstream(file()) << "[General]\nmaxItemCount=abc\nmaxRetentionDays=2.5\n"
                             "clipboardPollingInterval=1e-1\nhotkeyKeyCode= 9\n";
    QtSettingsStore settings(file());
    EXPECT_EQ(settings.integer("maxItemCount"), 0);
    EXPECT_DOUBLE_EQ(settings.doubleValue("maxItemCount"), 0);
    EXPECT_EQ(Preferences::maxItemCount.wrappedValue(settings), 0);
    // The text 2.5 is cut to 2 here, while the preference below does not accept the fraction and
    // gives 0.
    EXPECT_EQ(settings.integer("maxRetentionDays"), 2);
    EXPECT_EQ(Preferences::maxRetentionDays.wrappedValue(settings), 0);
    EXPECT_DOUBLE_EQ(settings.doubleValue("clipboardPollingInterval"), 0.1);
    // QSettings trims the spaces around a value in the file.
    EXPECT_EQ(settings.integer("hotkeyKeyCode"), 9);
}

TEST_F(QtSettingsStoreTest, EachWriteNotifiesOnceAfterTheValueIsReadable) {
    QtSettingsStore settings(file());
    std::vector<std::int64_t> seen;
    // Reads the value inside the callback: a notice sent before the value was stored would record
    // 0 and 768 instead of 768 and 4352.
    settings.addObserver([&] { seen.push_back(settings.integer("hotkeyModifiers")); });
    settings.setInteger("hotkeyModifiers", 768);
    settings.setInteger("hotkeyModifiers", 4352);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{768, 4352}));
}

TEST_F(QtSettingsStoreTest, AFileThatCannotBeWrittenIsLoggedAndTheValueStillReads) {
    // A plain file in the folder's place makes creating the folder fail even for root, whom
    // permission bits wouldn't stop.
    std::ofstream(folder + "/Snipwell") << "a file where the folder should be";
    testing::LogCapture logs;
    QtSettingsStore settings(file());
    int notifications = 0;
    settings.addObserver([&] { ++notifications; });
    settings.setInteger("maxItemCount", 5);
    EXPECT_EQ(logs.lines(), std::vector<std::string>{"[SettingsStore] ERROR: Cannot write settings "
                                                     "file " +
                                                     file()});
    EXPECT_EQ(settings.integer("maxItemCount"), 5);
    EXPECT_EQ(notifications, 1);
}

TEST_F(QtSettingsStoreTest, TheFileAndItsFolderAreOwnerOnlyWhateverTheUmask) {
    // With this mask, ordinary creation gives 0755 and 0644, so the stricter modes below must come
    // from the store. The mask belongs to the whole process and is put back at the end.
    const mode_t previousMask = ::umask(022);
    {
        QtSettingsStore settings(file());
        settings.setInteger("maxItemCount", 5);
        // The second write meets an existing file, whose mode must come out owner-only too.
        settings.setInteger("maxItemCount", 6);
    }
    const auto modeOf = [](const std::string& path) {
        return static_cast<unsigned>(fs::status(path).permissions());
    };
    EXPECT_EQ(modeOf(folder + "/Snipwell"), 0700u);
    EXPECT_EQ(modeOf(file()), 0600u);
    // An older version's file is tightened when the program starts.
    fs::permissions(file(), fs::perms(0644));
    // Opening the store is enough to tighten the mode; no write comes before the check.
    QtSettingsStore reopened(file());
    EXPECT_EQ(modeOf(file()), 0600u);
    EXPECT_EQ(reopened.integer("maxItemCount"), 6);
    ::umask(previousMask);
}

} // namespace snipwell
