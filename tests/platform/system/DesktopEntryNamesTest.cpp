// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/DesktopEntryNames.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace snipwell {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes small desktop entry files below a temporary user folder and system folder, then asks a
// DesktopEntryNames built over both which application name belongs to a window class. The user
// folder is passed first, which gives it precedence. Tests write their entries, build the lookup
// through names(), with languages where localization matters, and query it; one adds an entry
// after the first query. The last test checks the language list alone and needs no files.
class DesktopEntryNamesTest : public ::testing::Test {
protected:
    void writeEntry(const fs::path& dataDir, const std::string& relativePath,
                    const std::string& text) {
        const fs::path file = dataDir / "applications" / relativePath;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    DesktopEntryNames names(std::vector<std::string> languages = {}) {
        return DesktopEntryNames({userDir, systemDir}, std::move(languages));
    }

    // Declared before the two paths because their initializers use it; its destructor deletes the
    // folder with everything in it.
    QTemporaryDir root;
    fs::path userDir = fs::path(root.path().toStdString()) / "user";
    fs::path systemDir = fs::path(root.path().toStdString()) / "system";
};

TEST_F(DesktopEntryNamesTest, MatchesByStartupWMClassThenByFileName) {
    writeEntry(systemDir, "org.example.Editor.desktop",
               "[Desktop Entry]\nType=Application\nName=Example Editor\n"
               "StartupWMClass=ExampleEditor\n");
    writeEntry(systemDir, "gimp.desktop", "[Desktop Entry]\nName=GNU Image Manipulation Program\n");
    writeEntry(systemDir, "vendor/tool.desktop", "[Desktop Entry]\nName=Vendor Tool\n");
    writeEntry(systemDir, "notes.txt", "[Desktop Entry]\nName=Not an entry\n");
    // A file named like the class loses against an entry that names the class explicitly.
    writeEntry(systemDir, "exampleeditor.desktop", "[Desktop Entry]\nName=Wrong\n");

    DesktopEntryNames lookup = names();
    // The first argument also fits exampleeditor.desktop, so this would give "Wrong" if file names
    // were tried before StartupWMClass.
    EXPECT_EQ(lookup.nameForWindowClass("exampleeditor", "ExampleEditor"), "Example Editor");
    EXPECT_EQ(lookup.nameForWindowClass("gimp", "Gimp"), "GNU Image Manipulation Program");
    // An entry in a subfolder gets an id with a hyphen for the slash: vendor/tool.desktop answers
    // to vendor-tool.
    EXPECT_EQ(lookup.nameForWindowClass("vendor-tool", ""), "Vendor Tool");
    // The content is a valid entry, but the name doesn't end in .desktop.
    EXPECT_EQ(lookup.nameForWindowClass("notes", "Notes"), std::nullopt);
    EXPECT_EQ(lookup.nameForWindowClass("unknown", "Unknown"), std::nullopt);
    EXPECT_EQ(lookup.nameForWindowClass("", ""), std::nullopt);
}

TEST_F(DesktopEntryNamesTest, ReadsOnlyTheMainGroupAndSkipsHiddenEntries) {
    // The groups before and after the main one have a Name too, and neither may win. The spaces
    // around the equals sign are dropped, and the file's \s escape becomes a space.
    writeEntry(systemDir, "app.desktop",
               "# comment\n[Desktop Action New]\nName=Action name\n\n[Desktop Entry]\n"
               "Name = Spaced\\sName\nStartupWMClass=App\n[Other Group]\nName=Later\n");
    writeEntry(systemDir, "gone.desktop", "[Desktop Entry]\nName=Gone\nHidden=true\n");
    writeEntry(systemDir, "nameless.desktop", "[Desktop Entry]\nStartupWMClass=Nameless\n");
    DesktopEntryNames lookup = names();
    EXPECT_EQ(lookup.nameForWindowClass("app", "App"), "Spaced Name");
    EXPECT_EQ(lookup.nameForWindowClass("gone", "Gone"), std::nullopt);
    // The class matches, but without a Name there is nothing to answer.
    EXPECT_EQ(lookup.nameForWindowClass("nameless", "Nameless"), std::nullopt);
}

TEST_F(DesktopEntryNamesTest, UsersEntryHidesTheSystemEntryOfTheSameId) {
    writeEntry(systemDir, "editor.desktop", "[Desktop Entry]\nName=System Editor\n");
    writeEntry(userDir, "editor.desktop", "[Desktop Entry]\nName=My Editor\n");
    // Both files have the id editor, so the one from the first folder wins.
    EXPECT_EQ(names().nameForWindowClass("editor", "Editor"), "My Editor");
}

TEST_F(DesktopEntryNamesTest, NameIsLocalizedForTheMostSpecificLanguage) {
    writeEntry(systemDir, "editor.desktop",
               "[Desktop Entry]\nName=Editor\nName[de]=Bearbeiter\nName[de_CH]=Bearbeiterli\n"
               "Name[sr@latin]=Uredjivac\n");
    // A locale falls back step by step: de_DE has no name of its own and takes de, de_CH has an
    // exact one, and sr_RS@latin drops the country to reach sr@latin. French, C and the empty
    // locale end at the plain Name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"de_DE.UTF-8", "Bearbeiter"},
        {"de_CH.UTF-8", "Bearbeiterli"},
        {"sr_RS@latin", "Uredjivac"},
        {"fr_FR.UTF-8", "Editor"},
        {"C", "Editor"},
        {"", "Editor"},
    };
    for (const auto& [locale, expected] : cases) {
        auto lookup = names(DesktopEntryNames::languagesForLocale(locale));
        EXPECT_EQ(lookup.nameForWindowClass("editor", "Editor"), expected) << locale;
    }
}

TEST_F(DesktopEntryNamesTest, EntriesInstalledLaterAreFound) {
    writeEntry(systemDir, "first.desktop", "[Desktop Entry]\nName=First\n");
    DesktopEntryNames lookup = names();
    // Queried once before the second file exists, so the later hit can't come from what was read
    // for this miss.
    EXPECT_EQ(lookup.nameForWindowClass("second", "Second"), std::nullopt);
    writeEntry(systemDir, "second.desktop", "[Desktop Entry]\nName=Second\n");
    // Folder times can be coarse; move this one on explicitly.
    const fs::path folder = systemDir / "applications";
    // Two seconds forward make the folder's time differ from the one seen at the first query, even
    // where times are kept in whole seconds.
    fs::last_write_time(folder, fs::last_write_time(folder) + std::chrono::seconds(2));
    EXPECT_EQ(lookup.nameForWindowClass("second", "Second"), "Second");
}

TEST(DesktopEntryLanguages, MostSpecificFirst) {
    // The encoding is dropped; then come country with modifier, country alone, modifier alone and
    // the bare language.
    EXPECT_THAT(DesktopEntryNames::languagesForLocale("de_DE.UTF-8@euro"),
                ElementsAre("de_DE@euro", "de_DE", "de@euro", "de"));
    EXPECT_THAT(DesktopEntryNames::languagesForLocale("pt_BR.UTF-8"), ElementsAre("pt_BR", "pt"));
    EXPECT_THAT(DesktopEntryNames::languagesForLocale("sr@latin"), ElementsAre("sr@latin", "sr"));
    EXPECT_THAT(DesktopEntryNames::languagesForLocale("ja"), ElementsAre("ja"));
    // C and POSIX mean no translation, with or without an encoding, so the list is empty and the
    // plain Name is used.
    EXPECT_THAT(DesktopEntryNames::languagesForLocale("C.UTF-8"), IsEmpty());
    EXPECT_THAT(DesktopEntryNames::languagesForLocale("POSIX"), IsEmpty());
}

} // namespace
} // namespace snipwell
