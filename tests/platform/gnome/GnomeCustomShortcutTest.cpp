// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gnome/GnomeCustomShortcut.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace snipwell {
namespace {

// Runs GnomeCustomShortcut against a private keyfile store and checks its writes through the
// gsettings command, which is a separate process. main has to set the backend and folder before
// the first GIO call, and the child processes inherit those variables, so both sides use the same
// file. The fixture lists one foreign shortcut, custom0, and syncs it; the tests then put and
// remove the program's own entry beside it. The last test touches no settings and drives
// inGnomeSession through XDG_CURRENT_DESKTOP.
constexpr const char* usersPath =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/";

// What `gsettings get` prints, without its newline: it reads the keyfile afresh, as another
// program of the session would.
std::string gsettingsGet(const std::string& schema, const std::string& key) {
    // Error output is merged in, so a failing command shows its message in the comparison. The
    // words reach the shell unquoted, so schema and key must be free of spaces and shell
    // characters.
    const std::string command = "gsettings get " + schema + " " + key + " 2>&1";
    // The deleter is skipped for a null pointer, and the loop tests the pointer too, so a failed
    // popen yields an empty string.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    std::array<char, 256> buffer{};
    // One call reads at most 255 characters, so longer output arrives in pieces and is joined
    // here.
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr)
        output += buffer.data();
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

std::string listed() {
    return gsettingsGet(GnomeCustomShortcut::listSchema, GnomeCustomShortcut::listKey);
}

// The entry schema has no fixed path, so gsettings wants it written as schema:path.
std::string ours(const std::string& key) {
    return gsettingsGet(
        std::string(GnomeCustomShortcut::entrySchema) + ":" + GnomeCustomShortcut::entryPath, key);
}

class GnomeCustomShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This check comes first because g_settings_new aborts the whole program when its schema
        // is missing. A skip in SetUp also skips the test body.
        if (!shortcuts.isAvailable())
            GTEST_SKIP() << "GNOME's media-keys schemas are not installed "
                            "(gnome-settings-daemon-common)";
        if (std::system("gsettings --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "the gsettings command is not installed (libglib2.0-bin)";
        // The user's own shortcut, listed before ours is asked for.
        GSettings* list = g_settings_new(GnomeCustomShortcut::listSchema);
        const gchar* paths[] = {usersPath, nullptr};
        // Replaces the whole list, so an entry that an earlier test left listed in the shared
        // folder is no longer listed.
        g_settings_set_strv(list, GnomeCustomShortcut::listKey, paths);
        g_object_unref(list);
        GSettings* entry = g_settings_new_with_path(GnomeCustomShortcut::entrySchema, usersPath);
        g_settings_set_string(entry, "name", "Terminal");
        g_settings_set_string(entry, "command", "xterm");
        g_settings_set_string(entry, "binding", "<Super>t");
        g_object_unref(entry);
        // Waits for pending writes, so that a gsettings process started next finds them.
        g_settings_sync();
    }

    GnomeCustomShortcut shortcuts;
};

TEST_F(GnomeCustomShortcutTest, PutListsOurEntryBesideTheUsersAndRewritesItInPlace) {
    EXPECT_FALSE(shortcuts.isListed());
    ASSERT_TRUE(shortcuts.put({"Snipwell", "snipwell --toggle", "<Super><Shift>v"}));
    const std::string both =
        "['" + std::string(usersPath) + "', '" + GnomeCustomShortcut::entryPath + "']";
    EXPECT_EQ(listed(), both);
    EXPECT_TRUE(shortcuts.isListed());
    EXPECT_EQ(ours("name"), "'Snipwell'");
    EXPECT_EQ(ours("command"), "'snipwell --toggle'");
    EXPECT_EQ(ours("binding"), "'<Super><Shift>v'");

    // Only the binding differs, so the list must still hold two paths rather than gain a
    // duplicate, and the user's binding must stay as seeded.
    ASSERT_TRUE(shortcuts.put({"Snipwell", "snipwell --toggle", "<Control><Alt>c"}));
    EXPECT_EQ(listed(), both);
    EXPECT_EQ(ours("binding"), "'<Control><Alt>c'");
    EXPECT_EQ(
        gsettingsGet(std::string(GnomeCustomShortcut::entrySchema) + ":" + usersPath, "binding"),
        "'<Super>t'");
}

TEST_F(GnomeCustomShortcutTest, RemoveKeepsOnlyTheUsersEntry) {
    ASSERT_TRUE(shortcuts.put({"Snipwell", "snipwell --toggle", "<Super><Shift>v"}));
    ASSERT_TRUE(shortcuts.remove());
    EXPECT_EQ(listed(), "['" + std::string(usersPath) + "']");
    EXPECT_FALSE(shortcuts.isListed());
    // gsettings prints strings in quotes, so a cleared key reads as two quote characters, not as
    // empty output.
    EXPECT_EQ(ours("binding"), "''");
    EXPECT_EQ(ours("command"), "''");
    // Removing what is not there changes nothing and is no failure.
    EXPECT_TRUE(shortcuts.remove());
    EXPECT_EQ(listed(), "['" + std::string(usersPath) + "']");
}

TEST(GnomeSessionTest, TellsGnomeAmongTheDesktopsNamed) {
    struct Case {
        const char* desktops;
        bool gnome;
    };
    // Names are split at colons and compared whole: GNOME-Flashback fails, while the second name
    // in "sway:GNOME:" matches despite the empty part after it.
    const Case cases[] = {
        {"GNOME", true}, {"ubuntu:GNOME", true}, {"GNOME-Flashback", false}, {"KDE", false},
        {"", false},     {"sway:GNOME:", true}};
    for (const Case& c : cases) {
        setenv("XDG_CURRENT_DESKTOP", c.desktops, 1);
        EXPECT_EQ(inGnomeSession(), c.gnome) << c.desktops;
    }
    unsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_FALSE(inGnomeSession());
}

} // namespace
} // namespace snipwell

// GIO picks its settings backend once, at its first use: the keyfile one, in a fresh folder,
// so that neither the user's dconf nor another test's file is read or written.
int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    // A writable array, because mkdtemp puts the real name over the X's in place.
    char folder[] = "/tmp/snipwell-gsettings-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    setenv("GSETTINGS_BACKEND", "keyfile", 1);
    setenv("XDG_CONFIG_HOME", folder, 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // With an error code, a failed cleanup neither throws nor replaces the test result.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return result;
}
