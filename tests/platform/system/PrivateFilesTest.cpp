// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/PrivateFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace snipwell {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the functions that keep the program's files readable by their owner alone: making folders
// and files, tightening existing ones, writing, removing, listing and moving aside. The tests set
// up links, foreign items and loose modes in a temporary folder, call one function, and then look
// at both the result and what is left on disk. An empty optional means success; otherwise the
// problem carries an error number and a text. Modes are read with lstat, so a link would show its
// own mode and not that of its target.
mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// An existing file is emptied first, and a new one gets its mode from the umask, so tests that
// need a certain mode set it afterwards.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A temporary folder, and the umask every program starts with unless told otherwise.
class PrivateFilesTest : public ::testing::Test {
protected:
    // umask sets the new mask and returns the old one, so one call does both.
    PrivateFilesTest() : previousMask(::umask(022)) {
        std::string pattern = fs::temp_directory_path() / "snipwell-private-XXXXXX";
        if (mkdtemp(pattern.data()))
            root = pattern;
    }
    ~PrivateFilesTest() override {
        ::umask(previousMask);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path root;
    // The mask belongs to the whole process, so it is put back for the tests that run after this
    // one.
    mode_t previousMask;
};

TEST_F(PrivateFilesTest, NewFoldersAndFilesAreOwnerOnlyWhateverTheUmask) {
    // The last mask takes away the owner's write right: 0700 would become 0500 and 0600 would
    // become 0400. The modes below are therefore reached only when they are set explicitly after
    // creation or the mask is lifted.
    for (const mode_t mask : {mode_t{022}, mode_t{0}, mode_t{0277}}) {
        ::umask(mask);
        // Two parents are missing as well. Under 0277 a parent left at 0500 would refuse an
        // ordinary user the next folder inside it. The mask is printed in decimal, so 022 gives
        // the name mask18.
        const fs::path folder = root / ("mask" + std::to_string(mask)) / "Snipwell" / "images";
        ASSERT_EQ(makePrivateFolder(folder, FolderLinks::Refused), std::nullopt);
        EXPECT_EQ(modeOf(folder), 0700u) << mask;
        ASSERT_EQ(makePrivateFile(folder / "snipwell.sqlite3"), std::nullopt);
        EXPECT_EQ(modeOf(folder / "snipwell.sqlite3"), 0600u) << mask;
        ASSERT_EQ(writePrivateFile(folder / "a.png", "png bytes"), std::nullopt);
        EXPECT_EQ(modeOf(folder / "a.png"), 0600u) << mask;
        EXPECT_EQ(contentsOf(folder / "a.png"), "png bytes");
    }
}

TEST_F(PrivateFilesTest, ItemsOfAnOlderVersionAreTightened) {
    const fs::path folder = root / "Snipwell";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms(0755));
    writeFile(folder / "snipwell.sqlite3", "rows");
    fs::permissions(folder / "snipwell.sqlite3", fs::perms(0644));
    writeFile(folder / "snipwell.sqlite3-wal", "log");
    fs::permissions(folder / "snipwell.sqlite3-wal", fs::perms(0666));

    // The folder and both files exist with wider rights, so these calls have to change the modes
    // of existing items and not just choose them for new ones.
    EXPECT_EQ(makePrivateFolder(folder, FolderLinks::Followed), std::nullopt);
    EXPECT_EQ(makePrivateFile(folder / "snipwell.sqlite3"), std::nullopt);
    EXPECT_EQ(tightenPrivateFile(folder / "snipwell.sqlite3-wal"), std::nullopt);
    EXPECT_EQ(tightenPrivateFile(folder / "snipwell.sqlite3-shm"), std::nullopt); // missing
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder / "snipwell.sqlite3"), 0600u);
    EXPECT_EQ(modeOf(folder / "snipwell.sqlite3-wal"), 0600u);
    // Making a file that already exists must not empty it.
    EXPECT_EQ(contentsOf(folder / "snipwell.sqlite3"), "rows");
    // Tightening a missing file succeeds without creating it.
    EXPECT_FALSE(fs::exists(folder / "snipwell.sqlite3-shm"));
}

TEST_F(PrivateFilesTest, AWriteReplacesAPlantedLinkAndLeavesItsTargetAlone) {
    const fs::path target = root / "important.doc";
    writeFile(target, "the user's own words");
    fs::permissions(target, fs::perms(0644));
    fs::create_symlink(target, root / "abc.png");

    ASSERT_EQ(writePrivateFile(root / "abc.png", "png bytes"), std::nullopt);
    // The write has to put a new file under the name. Opening the name for writing would follow
    // the link and overwrite the user's document.
    EXPECT_FALSE(fs::is_symlink(root / "abc.png"));
    EXPECT_EQ(contentsOf(root / "abc.png"), "png bytes");
    EXPECT_EQ(contentsOf(target), "the user's own words");
    EXPECT_EQ(modeOf(target), 0644u);
}

TEST_F(PrivateFilesTest, LinksAndOtherItemsWhereAFolderOrFileBelongsAreRefused) {
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directory(elsewhere);
    // The mode is set explicitly so that the later checks can tell an untouched folder, 0755, from
    // a tightened one, 0700.
    fs::permissions(elsewhere, fs::perms(0755));
    fs::create_symlink(elsewhere, root / "images");
    writeFile(root / "thumbnails", "a file");
    writeFile(root / "important.doc", "words");
    fs::create_symlink(root / "important.doc", root / "snipwell.sqlite3");
    // The target does not exist, so a plain open that may create files would follow the link and
    // make it; the check on "missing" below looks for that.
    fs::create_symlink(root / "missing", root / "dangling");

    const auto linkedFolder = makePrivateFolder(root / "images", FolderLinks::Refused);
    ASSERT_TRUE(linkedFolder);
    EXPECT_EQ(linkedFolder->errorNumber, ELOOP);
    EXPECT_EQ(linkedFolder->text, "it is a symbolic link");
    // The refusal has to come before any change of mode, or the link's target would already be at
    // 0700.
    EXPECT_EQ(modeOf(elsewhere), 0755u);

    const auto fileAsFolder = makePrivateFolder(root / "thumbnails", FolderLinks::Refused);
    ASSERT_TRUE(fileAsFolder);
    EXPECT_EQ(fileAsFolder->errorNumber, ENOTDIR);
    EXPECT_EQ(fileAsFolder->text, "it is not a folder");

    for (const char* name : {"snipwell.sqlite3", "dangling"}) {
        const auto linkedFile = makePrivateFile(root / name);
        ASSERT_TRUE(linkedFile) << name;
        EXPECT_EQ(linkedFile->text, "it is a symbolic link");
    }
    EXPECT_EQ(contentsOf(root / "important.doc"), "words");
    EXPECT_FALSE(fs::exists(root / "missing"));

    // The history's own folder may be a link the user made; its target is what gets tightened.
    EXPECT_EQ(makePrivateFolder(root / "images", FolderLinks::Followed), std::nullopt);
    // The same link that was refused above is now followed, and the mode of the folder behind it
    // changes from 0755 to 0700.
    EXPECT_EQ(modeOf(elsewhere), 0700u);
}

TEST_F(PrivateFilesTest, AnotherUsersFolderIsRefused) {
    const fs::path folder = root / "Snipwell";
    fs::create_directory(folder);
    // Giving a folder to another user needs privileges, so the failed call itself decides whether
    // the test is skipped.
    if (::chown(folder.c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "changing the owner needs root";
    const auto refused = makePrivateFolder(folder, FolderLinks::Followed);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->errorNumber, EPERM);
    EXPECT_EQ(refused->text, "it belongs to another user");
}

TEST_F(PrivateFilesTest, AFailedWriteGivesTheSystemsReasonAndLeavesNothingBehind) {
    // The parent folder is missing: a write does not make it, but passes on the system's error.
    const auto missingFolder = writePrivateFile(root / "gone" / "a.png", "bytes");
    ASSERT_TRUE(missingFolder);
    EXPECT_EQ(missingFolder->errorNumber, ENOENT);
    EXPECT_EQ(missingFolder->text, "No such file or directory");

    fs::create_directory(root / "a folder.png");
    // A file cannot be put in place of a folder, even an empty one, so the write fails at the name
    // itself.
    const auto folderInTheWay = writePrivateFile(root / "a folder.png", "bytes");
    ASSERT_TRUE(folderInTheWay);
    EXPECT_EQ(folderInTheWay->errorNumber, EISDIR);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root))
        names.push_back(entry.path().filename());
    // The folder made above is the one item left, so neither failed write has left a temporary
    // file in root.
    EXPECT_THAT(names, ElementsAre("a folder.png"));
}

TEST_F(PrivateFilesTest, RemovalTakesTheLinkNeverItsTarget) {
    const fs::path images = root / "images";
    fs::create_directory(images);
    writeFile(root / "important.doc", "words");
    fs::create_symlink(root / "important.doc", images / "abc.png");
    writeFile(images / "old.png", "png");

    EXPECT_EQ(removeFromFolder(images, "abc.png"), std::nullopt);
    EXPECT_EQ(removeFromFolder(images, "old.png"), std::nullopt);
    // A name that is already gone counts as removed.
    EXPECT_EQ(removeFromFolder(images, "never there.png"), std::nullopt);
    EXPECT_THAT(listFolder(images), IsEmpty());
    EXPECT_EQ(contentsOf(root / "important.doc"), "words");

    // The name must be a single item inside the folder. Names that climb out, stand for a folder
    // itself or are empty have to give a problem.
    for (const char* name : {"../important.doc", "..", ".", ""})
        EXPECT_TRUE(removeFromFolder(images, name)) << name;
    // Here the name is fine but the folder is a link, which is refused too, so the document behind
    // it stays.
    fs::create_symlink(root, root / "linked");
    EXPECT_TRUE(removeFromFolder(root / "linked", "important.doc"));
    EXPECT_TRUE(fs::exists(root / "important.doc"));
}

TEST_F(PrivateFilesTest, AFolderListingSeesLinksAsThemselves) {
    fs::create_directory(root / "images");
    writeFile(root / "images" / "a.png", "png");
    fs::create_directory(root / "images" / "sub");
    fs::create_symlink(root / "images" / "sub", root / "images" / "link");
    // Two hours back against the one hour checked below leaves a wide margin for clock differences
    // and a slow run.
    const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    fs::last_write_time(root / "images" / "a.png", old);

    const auto entries = listFolder(root / "images");
    // The indexes below rely on the listing being in order of name: a.png, link, sub. A directory
    // iterator by itself promises no order.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a.png");
    EXPECT_FALSE(entries[0].isFolder);
    EXPECT_LT(entries[0].modifiedAt, std::time(nullptr) - 3600);
    EXPECT_EQ(entries[1].name, "link");
    // The link leads to a folder but is listed as no folder, so a caller that goes into folders
    // does not follow it.
    EXPECT_FALSE(entries[1].isFolder);
    EXPECT_TRUE(entries[2].isFolder);

    fs::create_symlink(root / "images", root / "linked");
    // A folder reached through a link lists as empty, although the one behind it holds three
    // items.
    EXPECT_THAT(listFolder(root / "linked"), IsEmpty());
}

TEST_F(PrivateFilesTest, MovingAsideNeverReplacesAnything) {
    writeFile(root / "broken", "garbage");
    writeFile(root / "taken", "earlier");
    EXPECT_EQ(moveAside(root / "broken", root / "taken")->errorNumber, EEXIST);
    // An ordinary rename would have replaced this file without an error.
    EXPECT_EQ(contentsOf(root / "taken"), "earlier");
    EXPECT_EQ(moveAside(root / "broken", root / "free"), std::nullopt);
    EXPECT_EQ(contentsOf(root / "free"), "garbage");
    EXPECT_FALSE(fs::exists(root / "broken"));
}

} // namespace
} // namespace snipwell
