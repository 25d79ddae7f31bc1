// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include "store/HistoryReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace snipwell::testing {

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

std::string removedLine(const std::string& path) {
    return "[ClipboardStore] The history database was removed while the program ran; a new one "
           "is made at " +
           path + ".";
}

std::string replacedLine(const std::string& path) {
    return "[ClipboardStore] The history database was replaced while the program ran; the one "
           "now at " +
           path + " is used.";
}

void removeFiles(const std::string& path, std::initializer_list<const char*> suffixes) {
    for (const char* suffix : suffixes)
        ::unlink((path + suffix).c_str());
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

} // namespace

class ClipboardStoreFileGone : public StoreTest {
public:
    // A history of its own in another folder, holding one entry, for a file put in place of ours.
    std::string otherHistory(const std::string& entry) {
        const std::string other = base + "/other";
        {
            ClipboardStore store(other, settings, clock);
            store.insertOrUpdate(entry, "Backup");
        }
        return other + "/Snipwell/snipwell.sqlite3";
    }
};

// How the database was taken from under the running store, what the store then says, and what
// the file at the path holds after the next copy.
struct TakenAway {
    const char* name;
    std::function<void(ClipboardStoreFileGone&, const std::string& path)> take;
    std::function<std::string(const std::string& path)> line;
    Rows entries;
};

TEST_F(ClipboardStoreFileGone, TheNextCopyGoesIntoTheFileNowAtThePathAndSaysSo) {
    const std::vector<TakenAway> cases{
        {"removed with its log files",
         [](auto&, const std::string& path) {
             removeFiles(path, {"", "-wal", "-shm"});
         },
         removedLine,
         {{"after"}}},
        {"removed alone, its log files left",
         [](auto&, const std::string& path) { removeFiles(path, {""}); },
         removedLine,
         {{"after"}}},
        {"replaced by an empty file",
         [](auto&, const std::string& path) {
             const std::string empty = path + ".new";
             std::fclose(std::fopen(empty.c_str(), "w"));
             ::rename(empty.c_str(), path.c_str());
         },
         replacedLine,
         {{"after"}}},
        {"replaced by another history",
         [](auto& test, const std::string& path) {
             ::rename(test.otherHistory("restored").c_str(), path.c_str());
         },
         replacedLine,
         {{"restored"}, {"after"}}},
    };
    for (const TakenAway& taken : cases) {
        SCOPED_TRACE(taken.name);
        ClipboardStore& clipboard = openStore();
        clipboard.insertOrUpdate("before", "Editor");
        std::vector<DatabaseAtPath> told;
        clipboard.onDatabaseFileChanged = [&told](DatabaseAtPath found) { told.push_back(found); };
        taken.take(*this, databaseFile());

        LogCapture logs;
        clipboard.insertOrUpdate("after", "Editor");
        EXPECT_EQ(logs.lines(), std::vector<std::string>{taken.line(databaseFile())});
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0], DatabaseAtPath::Same);
        EXPECT_EQ(query("SELECT content FROM clipboard_items ORDER BY id"), taken.entries);
        EXPECT_EQ(scalar("PRAGMA quick_check"), "ok");
        EXPECT_EQ(modeOf(databaseFile()), 0600u);
        EXPECT_EQ(modeOf(dataFolder()), 0700u);

        // Once is enough: the store goes on in the new file.
        clipboard.insertOrUpdate("later", "Editor");
        EXPECT_EQ(told.size(), 1u);
        EXPECT_EQ(clipboard.fetchRecent(std::nullopt, 10).size(), taken.entries.size() + 1);
        EXPECT_EQ(logs.lines().size(), 1u);
        closeStore();
        fs::remove_all(dataFolder());
        fs::remove_all(base + "/other");
    }
}

TEST_F(ClipboardStoreFileGone, TheWholeDataFolderIsMadeAgainWithItsImageFolders) {
    ClipboardStore& clipboard = openStore();
    clipboard.insertOrUpdate("before", "Editor");
    fs::remove_all(dataFolder());

    LogCapture logs;
    clipboard.insertOrUpdate("after", "Editor");
    EXPECT_EQ(logs.lines(), std::vector<std::string>{removedLine(databaseFile())});
    EXPECT_EQ(query("SELECT content FROM clipboard_items"), (Rows{{"after"}}));
    for (const std::string& folder :
         {dataFolder(), clipboard.imagesDir(), clipboard.thumbnailsDir()})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
}

// The view's connection hears of the new file from the writer, the search's finds it itself;
// their old connections, closed meanwhile, take nothing of the new database with them.
TEST_F(ClipboardStoreFileGone, OtherConnectionsFollowAndClosingTheOldOnesKeepsTheNewHistory) {
    for (const auto* suffixes : {"all", "database alone"}) {
        SCOPED_TRACE(suffixes);
        ClipboardStore& writer = openStore();
        ClipboardStore view(base, settings, clock);
        HistoryReader reader(databaseFile());
        writer.insertOrUpdate("old", "Editor");
        EXPECT_EQ(previewsOf(view.fetchRecent(std::nullopt, 10)), std::vector<std::string>{"old"});
        EXPECT_EQ(previewsOf(reader.fetchRecent(std::nullopt, 10)),
                  std::vector<std::string>{"old"});
        if (std::string(suffixes) == "all")
            removeFiles(databaseFile(), {"", "-wal", "-shm"});
        else
            removeFiles(databaseFile(), {""});
        // Until a writer has made the new file, the readers keep what they have.
        EXPECT_EQ(previewsOf(reader.fetchRecent(std::nullopt, 10)),
                  std::vector<std::string>{"old"});

        LogCapture logs;
        writer.insertOrUpdate("new", "Editor");
        EXPECT_TRUE(view.followDatabaseFile());
        EXPECT_FALSE(view.followDatabaseFile());
        EXPECT_EQ(previewsOf(view.fetchRecent(std::nullopt, 10)), std::vector<std::string>{"new"});
        EXPECT_EQ(previewsOf(reader.fetchRecent("new", 10)), std::vector<std::string>{"new"});
        EXPECT_EQ(view.entryCount(), 1);
        EXPECT_EQ(logs.lines(), std::vector<std::string>{removedLine(databaseFile())});
        EXPECT_EQ(query("SELECT content FROM clipboard_items"), (Rows{{"new"}}));

        writer.insertOrUpdate("newer", "Editor");
        EXPECT_EQ(query("SELECT content FROM clipboard_items ORDER BY id"),
                  (Rows{{"new"}, {"newer"}}));
        closeStore();
        fs::remove_all(dataFolder());
    }
}

// A file renamed over the history leaves the old one's log files at the path until the writer
// clears them; a search before that keeps to the old history instead of reading the new file
// through the old log.
TEST_F(ClipboardStoreFileGone, TheSearchFollowsAReplacedFileOnlyOnceTheWriterHas) {
    ClipboardStore& writer = openStore();
    HistoryReader reader(databaseFile());
    writer.insertOrUpdate("old", "Editor");
    EXPECT_EQ(previewsOf(reader.fetchRecent(std::nullopt, 10)), std::vector<std::string>{"old"});
    ::rename(otherHistory("restored").c_str(), databaseFile().c_str());

    EXPECT_EQ(previewsOf(reader.fetchRecent(std::nullopt, 10)), std::vector<std::string>{"old"});
    writer.insertOrUpdate("new", "Editor");
    EXPECT_EQ(previewsOf(reader.fetchRecent(std::nullopt, 10)),
              (std::vector<std::string>{"new", "restored"}));
    EXPECT_EQ(scalar("PRAGMA quick_check"), "ok");
}

} // namespace snipwell::testing
