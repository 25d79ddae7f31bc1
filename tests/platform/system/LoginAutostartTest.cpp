// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/LoginAutostart.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace snipwell {
namespace {

namespace fs = std::filesystem;
using testing::ScopedVariable;

// Checks the desktop entry that starts the program at login: its text, the rules for reading it as
// on or off, the folder it lives in, and turning it on and off on disk. The rule tests work on
// strings and environment variables alone, while the fixture tests use a LoginAutostart on a
// temporary folder. turnOn and turnOff return an empty optional on success and a problem with text
// and error number on failure, so a true result means that the call failed. What turnOn writes is
// compared with autostartEntryText, which ties the two groups together.
std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The key=value lines of a desktop entry's text.
std::map<std::string, std::string> keysOf(const std::string& text) {
    // Groups are not told apart, and a key that occurs twice keeps its last value; that is enough
    // for an entry with a single group.
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The split is at the first equals sign, so a value may hold more of them. Lines without
        // one, such as the group header, are skipped.
        if (const auto equals = line.find('='); equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

TEST(LoginAutostartRules, TheEntryStartsTheInstalledProgramInTheBackgroundAndOnlyWhileItIsThere) {
    const std::string text = autostartEntryText();
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\n"));
    EXPECT_TRUE(text.ends_with("\n"));
    auto keys = keysOf(text);
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Exec"], "snipwell --background");
    EXPECT_EQ(keys["TryExec"], "snipwell");
    EXPECT_EQ(keys["Icon"], "snipwell");
    EXPECT_FALSE(keys["Name"].empty());
    // count is used because the subscript would add the missing key and hide the difference
    // between absent and empty.
    EXPECT_EQ(keys.count("Hidden"), 0U);
    EXPECT_TRUE(startsAtLogin(text)) << "the entry written reads as on";
}

TEST(LoginAutostartRules, AnEntryTurnedOffByTheDesktopOrWithoutItsGroupDoesNotStart) {
    // Each pair holds an entry's text and whether it starts at login. Spaces around the equals
    // sign and a trailing carriage return do not count, so "Hidden = true\r\n" still turns the
    // entry off, while "True" with a capital does not.
    const std::pair<std::string, bool> cases[] = {
        {"[Desktop Entry]\nExec=snipwell --background\n", true},
        {"[Desktop Entry]\nHidden=true\n", false},
        {"[Desktop Entry]\nHidden = true\r\n", false},
        {"[Desktop Entry]\nHidden=false\n", true},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
        // Only the main group counts; a value is case-sensitive, as the format says.
        {"[Desktop Entry]\nExec=snipwell\n[Desktop Action quit]\nHidden=true\n", true},
        {"[Desktop Entry]\nHidden=True\n", true},
        {"# a comment\n\n[Desktop Entry]\nName=Snipwell", true},
        {"Hidden=false\n", false},
        {"", false},
    };
    for (const auto& [text, starts] : cases)
        EXPECT_EQ(startsAtLogin(text), starts) << text;
}

TEST(LoginAutostartRules, TheUsersEntryLivesInTheAutostartFolderOfTheConfigurationHome) {
    // A fixed home folder makes the fallback path predictable: both an unset and a relative
    // XDG_CONFIG_HOME have to lead to /home/ada/.config.
    const ScopedVariable home("HOME", "/home/ada");
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"/srv/xdg", "/srv/xdg/autostart/app.snipwell.Snipwell.desktop"},
        {std::nullopt, "/home/ada/.config/autostart/app.snipwell.Snipwell.desktop"},
        {"relative", "/home/ada/.config/autostart/app.snipwell.Snipwell.desktop"},
    };
    for (const auto& [configHome, path] : cases) {
        const ScopedVariable config("XDG_CONFIG_HOME", configHome);
        const auto autostart = LoginAutostart::forUser();
        ASSERT_TRUE(autostart);
        EXPECT_EQ(autostart->entryPath(), path);
    }
}

class LoginAutostartTest : public ::testing::Test {
protected:
    LoginAutostartTest() {
        std::string pattern = fs::temp_directory_path() / "snipwell-autostart-XXXXXX";
        if (mkdtemp(pattern.data()))
            root = pattern;
    }
    ~LoginAutostartTest() override {
        std::error_code ignored;
        // The owner's rights are given back first, because a folder its owner cannot write to
        // cannot be emptied.
        fs::permissions(root, fs::perms::owner_all, ignored);
        fs::remove_all(root, ignored);
    }

    fs::path root;
};

TEST_F(LoginAutostartTest, TurningOnMakesTheMissingFolderAndWritesTheEntryThatTurningOffRemoves) {
    // Neither config nor autostart exists yet, so turning on has to make two levels of folders.
    const LoginAutostart autostart((root / "config/autostart").string());
    EXPECT_FALSE(autostart.isOn());
    EXPECT_EQ(autostart.turnOff(), std::nullopt) << "nothing to remove is no failure";

    ASSERT_EQ(autostart.turnOn(), std::nullopt);
    EXPECT_TRUE(autostart.isOn());
    EXPECT_EQ(contentsOf(autostart.entryPath()), autostartEntryText());
    EXPECT_EQ(autostart.turnOn(), std::nullopt) << "turning on twice";
    // Nothing but the entry: no temporary file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(autostart.folder()), {}), 1);

    ASSERT_EQ(autostart.turnOff(), std::nullopt);
    EXPECT_FALSE(autostart.isOn());
    EXPECT_FALSE(fs::exists(autostart.entryPath()));
    EXPECT_TRUE(fs::is_directory(autostart.folder())) << "the folder is the user's";
}

TEST_F(LoginAutostartTest, AnEntryTheDesktopHidIsOffAndTurningOnWritesItAfresh) {
    const LoginAutostart autostart(root.string());
    // The entry's text ends with a line break, so the added key stands on a line of its own and
    // the entry reads as turned off.
    std::ofstream(autostart.entryPath()) << autostartEntryText() << "Hidden=true\n";
    EXPECT_FALSE(autostart.isOn());
    ASSERT_EQ(autostart.turnOn(), std::nullopt);
    EXPECT_TRUE(autostart.isOn());
    EXPECT_EQ(contentsOf(autostart.entryPath()), autostartEntryText());
}

TEST_F(LoginAutostartTest, ALinkAtTheEntrysNameIsReplacedOrRemovedAndItsTargetKept) {
    const LoginAutostart autostart(root.string());
    const fs::path elsewhere = root / "elsewhere.desktop";
    std::ofstream(elsewhere) << "kept\n";
    fs::create_symlink(elsewhere, autostart.entryPath());
    ASSERT_EQ(autostart.turnOn(), std::nullopt);
    // Writing through the link would have kept it and changed the other file; instead a regular
    // file has to take its place.
    EXPECT_FALSE(fs::is_symlink(autostart.entryPath()));
    EXPECT_EQ(contentsOf(elsewhere), "kept\n");

    // Turning on left a regular file under this name, so the link is put back before turning off
    // is tried on it.
    fs::remove(autostart.entryPath());
    fs::create_symlink(elsewhere, autostart.entryPath());
    ASSERT_EQ(autostart.turnOff(), std::nullopt);
    // symlink_status does not follow the link. A plain exists would also be false for a link left
    // behind with its target gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(autostart.entryPath())));
    EXPECT_EQ(contentsOf(elsewhere), "kept\n");
}

TEST_F(LoginAutostartTest, AFileInPlaceOfTheFolderOrAFolderInPlaceOfTheEntryFailsWithTheReason) {
    std::ofstream(root / "autostart") << "not a folder\n";
    const LoginAutostart blocked((root / "autostart").string());
    // The folder's name is taken by a regular file, so the folder cannot be made and the entry has
    // nowhere to go.
    const auto notAFolder = blocked.turnOn();
    ASSERT_TRUE(notAFolder);
    EXPECT_FALSE(notAFolder->text.empty());
    EXPECT_FALSE(blocked.isOn());

    const LoginAutostart occupied(root.string());
    // This makes a folder under the entry's own name with another one inside, so it is neither a
    // file to unlink nor an empty folder that could be removed unnoticed.
    fs::create_directories(fs::path(occupied.entryPath()) / "inside");
    const auto aFolder = occupied.turnOff();
    ASSERT_TRUE(aFolder);
    EXPECT_EQ(aFolder->errorNumber, EISDIR);
    EXPECT_FALSE(aFolder->text.empty());
    EXPECT_TRUE(occupied.turnOn()) << "no file replaces a folder";
    // The inner folder shows that neither failed call cleared the way by deleting what was there.
    EXPECT_TRUE(fs::is_directory(fs::path(occupied.entryPath()) / "inside"));
    EXPECT_FALSE(occupied.isOn());
}

} // namespace
} // namespace snipwell
