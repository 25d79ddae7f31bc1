// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include "store/DatabaseFile.h"
#include "store/WholeFileCheck.h"
#include "support/DamagedDatabase.h"

#include <gmock/gmock.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <random>

namespace snipwell::testing {

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::StartsWith;

// A path that cannot be opened gives an empty string and no error. Comparisons of a journal or
// database that was never there rely on this: both sides read as empty.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed before
// the function returns, and the bytes are there for the next open.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The seed is fixed, so each run plants the same bytes, and a shorter result is the beginning of a
// longer one.
std::string randomBytes(std::size_t size) {
    std::mt19937 generator(12);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

// Uses lstat, so a symbolic link would be described itself and not its target. The mask drops the
// file type and keeps the permission, set-id and sticky bits, so a plain private file compares
// equal to 0600.
mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Counts SQLite's quick checks of every page, by any connection opened while it lives.
class FullChecks {
public:
    FullChecks() {
        // An auto extension gets no pointer of the caller's, so the count has to be static. Each
        // new object starts it again from zero, which means two of them must not be alive at once.
        count = 0;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watch));
    }
    ~FullChecks() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(watch)); }
    FullChecks(const FullChecks&) = delete;
    FullChecks& operator=(const FullChecks&) = delete;
    int made() const { return count; }

private:
    // SQLite calls this for each connection as it is opened, before the opener can run a statement
    // on it, so a check made during the open itself is counted too. Connections opened earlier
    // have no authorizer from here and go uncounted.
    static int watch(sqlite3* db, char**, const void*) {
        sqlite3_set_authorizer(db, authorize, nullptr);
        return SQLITE_OK;
    }
    static int authorize(void*, int action, const char* name, const char*, const char*,
                         const char*) {
        if (action == SQLITE_PRAGMA && name && std::string(name) == "quick_check")
            ++count;
        return SQLITE_OK;
    }
    static inline std::atomic<int> count = 0;
};

// Counts the pages that the first connection opened while it lives had to read from the file.
class PagesRead {
public:
    PagesRead() {
        first = nullptr;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watch));
    }
    ~PagesRead() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(watch)); }
    PagesRead(const PagesRead&) = delete;
    PagesRead& operator=(const PagesRead&) = delete;
    // While that connection is open.
    int read() const {
        // Cache misses add up from the opening of the connection. The final 0 leaves the counter
        // as it is, so reading it twice does not lose anything. SQLite needs a live connection
        // here, hence the rule above.
        int misses = 0;
        int highest = 0;
        sqlite3_db_status(first, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 0);
        return misses;
    }

private:
    static int watch(sqlite3* db, char**, const void*) {
        // Later connections leave the pointer alone, so the figure stays that of one connection
        // even if others are opened meanwhile.
        if (!first)
            first = db;
        return SQLITE_OK;
    }
    static inline std::atomic<sqlite3*> first = nullptr;
};

// 2023-11-14 22:13:20 UTC, the fixture clock's time.
constexpr const char* stamp = ".corrupt-20231114-221320";

} // namespace

// Plants database files in known states and looks at what the next open, or a check of the whole
// file, makes of them. The order of steps matters in the helpers: a clean close leaves a mark that
// names the file's size and time, so a change made after the close sends the next open through
// every page, while damage that keeps size and time goes unnoticed there.
class DatabaseFileTest : public StoreTest {
protected:
    // A database file whose header is fine and whose table's pages are overwritten.
    void writeDamagedDatabase() {
        // Opening and closing the store creates the tables. The rows come after the close, so the
        // file no longer matches its mark and the next open checks every page.
        openStore();
        closeStore();
        execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                "INSERT INTO clipboard_items (content, content_hash, preview, first_copied_at, "
                "last_copied_at) SELECT printf('%d %.*c', i, 200, 'x'), i, '', 0, 0 FROM n");
        // Opening for both reading and writing keeps the existing bytes. The write covers offsets
        // 12288 to 28671, which is pages 4 to 7 at 4096 bytes a page; the header in page 1 stays
        // readable. The 400 rows of some 200 characters each take about 80 KB, so the file reaches
        // well past that range.
        std::fstream file(databaseFile(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(std::streamoff{4096} * 3);
        file << randomBytes(std::size_t{4096} * 4);
    }

    // A file of 400 entries that this program closed cleanly, and whose index of copy times
    // rotted since: its size and time are as the mark names them.
    void writeRottedDatabase() {
        openStore();
        closeStore();
        execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                "INSERT INTO clipboard_items (content, content_hash, preview, first_copied_at, "
                "last_copied_at) SELECT printf('%d %.*c', i, 200, 'x'), i, '', i, i FROM n");
        // The rows above were added after the last clean close. This second open and close makes a
        // mark that fits the file with its rows; without it the next open would check every page
        // and find the damage at once.
        openStore(IndexBuilding::ByCaller);
        closeStore();
        ASSERT_TRUE(damageIndexKeepingTime(databaseFile(), "idx_last_copied_at"));
    }

    WholeFileVerdict checkWholeFile() {
        // The promise is declared before the check, so it outlives the check, which may call back
        // from another thread. The get() blocks until the verdict arrives, and the check is
        // destroyed only after that. The callback must come exactly once: a second set_value would
        // throw, and none would leave the test waiting.
        std::promise<WholeFileVerdict> found;
        const WholeFileCheck check(databaseFile(), [&found](const WholeFileVerdict& verdict) {
            found.set_value(verdict);
        });
        return found.get_future().get();
    }
};

TEST_F(DatabaseFileTest, ADamagedFileIsMovedAsideAndRecordingGoesOnInAFreshOne) {
    const std::string garbage = randomBytes(10000);
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::string reason;
    };
    // An empty reason accepts any wording after "damaged (", because what SQLite reports for
    // overwritten pages depends on where it stumbles first. The random bytes fail at the header,
    // which has one fixed message. Only that case has a journal, to show that it moves along with
    // its database.
    const std::vector<Case> cases = {
        {"random bytes",
         [&] {
             writeBytes(databaseFile(), garbage);
             writeBytes(databaseFile() + "-journal", "its journal");
         },
         "file is not a database"},
        {"damaged pages", [&] { writeDamagedDatabase(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture clock stands still, so a file moved aside in the previous case would already
        // hold the expected name, and this one would get a suffix.
        fs::remove_all(dataFolder());
        fs::create_directories(dataFolder());
        c.plant();
        // Read before the open, which replaces the file at this path. In the case without a
        // journal both journal reads give an empty string.
        const std::string before = contentsOf(databaseFile());
        const std::string journalBefore = contentsOf(databaseFile() + "-journal");
        LogCapture logs;
        openStore();

        const std::string aside = databaseFile() + stamp;
        EXPECT_EQ(store->movedAsideDatabase(), aside);
        ASSERT_THAT(logs.lines(), ElementsAre(StartsWith("[ClipboardStore] ERROR: The database is "
                                                         "damaged (" +
                                                         c.reason)));
        EXPECT_THAT(logs.lines()[0],
                    ::testing::EndsWith("); moved it to " + aside + " and started a new one"));
        EXPECT_EQ(logs.lines()[0].find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(contentsOf(aside), before);
        EXPECT_EQ(contentsOf(aside + "-journal"), journalBefore);
        EXPECT_EQ(modeOf(databaseFile()), 0600u);

        store->insertOrUpdate("recorded after the move", "App");
        EXPECT_THAT(previewsOf(store->fetchRecent(std::nullopt, 10)),
                    ElementsAre("recorded after the move"));
        closeStore();
        // Told once: the next start finds a sound database.
        openStore();
        EXPECT_EQ(store->movedAsideDatabase(), std::nullopt);
        closeStore();
    }
}

// Every page is read at the open only when the file may not be as this program left it: after
// an end that did not close it (the process died with a copy just written), or after another
// program changed it. A clean close is trusted once: the open takes its mark away.
TEST_F(DatabaseFileTest, EveryPageIsCheckedOnlyWhenTheFileWasNotClosedCleanlyOrChangedSince) {
    struct Case {
        const char* what;
        std::function<void()> end;
        int checks;
    };
    const std::vector<Case> cases = {
        {"closed cleanly",
         [&] {
             openStore().insertOrUpdate("kept", "App");
             closeStore();
         },
         0},
        {"the process died with the file open",
         [&] {
             // Its open takes the mark of the clean close before.
             openStore();
             closeStore();
             // The child leaves through _exit, so the store's destructor never runs and the
             // database is not closed, as when a process dies. It also keeps the child from going
             // on with the parent's tests.
             const pid_t child = ::fork();
             if (child == 0) {
                 ClipboardStore dying(base, settings, clock, IndexBuilding::ByCaller);
                 dying.insertOrUpdate("kept", "App");
                 ::_exit(0);
             }
             int status = 0;
             // Waiting makes sure that the child's locks are gone before the file is opened again.
             // WIFEXITED tells the planned end from a crash in the child, which would prove
             // nothing about the open.
             ASSERT_EQ(::waitpid(child, &status, 0), child);
             ASSERT_TRUE(WIFEXITED(status));
         },
         1},
        {"changed by another program after the clean close",
         [&] {
             openStore().insertOrUpdate("kept", "App");
             closeStore();
             execute("UPDATE clipboard_items SET copy_count = 5");
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dataFolder());
        c.end();
        // Made only after the case has been set up, so that the opens within it are not counted.
        FullChecks checks;
        LogCapture logs;
        openStore(IndexBuilding::ByCaller);
        EXPECT_EQ(checks.made(), c.checks);
        EXPECT_EQ(store->movedAsideDatabase(), std::nullopt);
        // No file here is damaged, so a check of every page must also leave the entry in place.
        EXPECT_THAT(previewsOf(store->fetchRecent(std::nullopt, 10)), ElementsAre("kept"));
        closeStore();
    }
}

// The start of a large history waits for the open, and the history shows only after it: a file
// trusted at its open has its schema read, and the sweep of leftover pictures reads the names
// of the pictures, never the texts.
TEST_F(DatabaseFileTest, AHistoryTrustedAtItsOpenHasFewOfItsPagesRead) {
    openStore();
    closeStore();
    // 2000 entries of about 1000 characters make some 2 MB. An open that read the texts would go
    // far past the limit of 50 pages below, and the assertion on the page count keeps that limit
    // meaningful.
    execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO clipboard_items (content, content_hash, preview, first_copied_at, "
            "last_copied_at) SELECT printf('%d %.*c', i, 1000, 'x'), i, '', i, i FROM n");
    execute("UPDATE clipboard_items SET content_type = 'image', thumbnail_path = 'kept-' || id "
            "|| '.png' WHERE id % 500 = 0");
    // The statements above changed the file after its last clean close. This open and close leaves
    // a fitting mark, so that the measured open trusts the file.
    openStore(IndexBuilding::ByCaller);
    closeStore();
    const auto pages = std::stoi(scalar("PRAGMA page_count"));
    ASSERT_GT(pages, 500);

    // Stands right before the open, after the page count was taken, so that the first connection
    // it catches belongs to openStore.
    PagesRead reads;
    openStore(IndexBuilding::ByCaller);
    EXPECT_LT(reads.read(), 50) << "of " << pages << " pages";
    closeStore();
}

TEST_F(DatabaseFileTest, TheCheckOfTheWholeFileTellsSoundRottedAndMissingFilesApart) {
    using Outcome = WholeFileVerdict::Outcome;
    struct Case {
        const char* what;
        std::function<void()> plant;
        Outcome outcome;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"sound",
         [&] {
             openStore().insertOrUpdate("kept", "App");
             closeStore();
         },
         Outcome::Sound, ""},
        {"an index rotted since the clean close", [&] { writeRottedDatabase(); }, Outcome::Damaged,
         "quick check: "},
        {"not a database", [&] { writeBytes(databaseFile(), randomBytes(10000)); },
         Outcome::Damaged, "file is not a database"},
        {"missing", [] {}, Outcome::NotMade, "unable to open database file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dataFolder());
        fs::create_directories(dataFolder());
        c.plant();
        const std::string before = contentsOf(databaseFile());
        const WholeFileVerdict verdict = checkWholeFile();
        EXPECT_EQ(verdict.outcome, c.outcome);
        EXPECT_THAT(verdict.reason, StartsWith(c.reason));
        EXPECT_EQ(verdict.reason.find('\n'), std::string::npos) << "fit for one log line";
        EXPECT_EQ(contentsOf(databaseFile()), before) << "the check writes nothing";
    }
}

// A clean close is trusted at the next open, so that rot that came after it is found only by
// the check of the whole file while the program runs; the store then moves the file aside as
// the open would have, or, when it cannot, keeps it from being trusted again.
TEST_F(DatabaseFileTest, RotFoundWhileTheProgramRunsIsMovedAsideOrCheckedAgainAtTheNextOpen) {
    struct Case {
        const char* what;
        bool movable;
    };
    for (const Case c : {Case{"movable", true}, Case{"every name aside taken", false}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dataFolder());
        writeRottedDatabase();
        const std::string before = contentsOf(databaseFile());
        const std::string aside = databaseFile() + stamp;
        // Directories occupy the plain name and the suffixes -2 to -99, 99 names in all. A file
        // cannot be renamed onto a directory, so every attempt to move the database fails.
        if (!c.movable) {
            fs::create_directories(aside);
            for (int attempt = 2; attempt < 100; ++attempt)
                fs::create_directories(aside + "-" + std::to_string(attempt));
        }
        {
            // The block ends the counting before the whole-file check, whose own quick check is
            // not the open's.
            FullChecks checks;
            openStore(IndexBuilding::ByCaller);
            EXPECT_EQ(checks.made(), 0) << "the open trusts the clean close";
        }
        EXPECT_FALSE(store->databaseCheckedWhole());
        // The store stays open during the check, as it would while the program runs. The verdict's
        // reason is then handed to the store and has to reach the log unchanged.
        const WholeFileVerdict verdict = checkWholeFile();
        ASSERT_EQ(verdict.outcome, WholeFileVerdict::Outcome::Damaged);

        LogCapture logs;
        const auto moved = store->moveDamagedDatabaseAside(verdict.reason);
        const std::string found =
            "[ClipboardStore] ERROR: The whole-file check at idle found the database damaged (" +
            verdict.reason + "); ";
        if (c.movable) {
            EXPECT_EQ(moved, aside);
            EXPECT_THAT(logs.lines(),
                        ElementsAre(found + "moved it to " + aside + " and started a new one"));
            EXPECT_EQ(contentsOf(aside), before);
            store->insertOrUpdate("recorded after the move", "App");
            EXPECT_THAT(previewsOf(store->fetchRecent(std::nullopt, 10)),
                        ElementsAre("recorded after the move"));
        } else {
            EXPECT_EQ(moved, std::nullopt);
            EXPECT_THAT(logs.lines(),
                        ElementsAre(found + "it stays in use, and the next start checks it again"));
        }
        closeStore();
        // The names are freed so that the next open can move the file. The plain name has to go
        // too, since the move is expected to land there without a suffix.
        if (!c.movable) {
            for (int attempt = 2; attempt < 100; ++attempt)
                fs::remove(aside + "-" + std::to_string(attempt));
            fs::remove(aside);
        }
        FullChecks checks;
        openStore(IndexBuilding::ByCaller);
        // After a move, the new file was closed cleanly and is trusted, so no check is made. A
        // file that had to stay gets one check despite its clean close, and that check moves it
        // aside.
        EXPECT_EQ(checks.made(), c.movable ? 0 : 1);
        EXPECT_EQ(store->movedAsideDatabase(), c.movable ? std::nullopt : std::optional(aside))
            << "the damage found is not forgotten at the next start";
        closeStore();
    }
}

TEST_F(DatabaseFileTest, AnEarlierDamagedFileOfTheSameSecondIsNotReplaced) {
    fs::create_directories(dataFolder());
    writeBytes(databaseFile() + stamp, "the first damaged file");
    writeBytes(databaseFile(), randomBytes(5000));
    openStore();
    // The numbering starts at 2: the first file of a second has the plain name, and the next one
    // gets "-2".
    EXPECT_EQ(store->movedAsideDatabase(), databaseFile() + stamp + "-2");
    EXPECT_EQ(contentsOf(databaseFile() + stamp), "the first damaged file");
}

TEST_F(DatabaseFileTest, ADatabaseLockedByAnotherProgramIsNotTakenForDamaged) {
    openStore().insertOrUpdate("kept", "App");
    closeStore();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(databaseFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture logs;
    const OpenedDatabase opened = openDatabaseFile(databaseFile(), 0);
    // A lock is a passing state, so the open has to succeed without moving the file or logging
    // anything. Moving it would take a sound history away from the user.
    EXPECT_TRUE(opened.isOpen);
    EXPECT_EQ(opened.movedAsideTo, std::nullopt);
    // The message is evaluated only when the expectation fails, and then there is a first line to
    // show.
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
    // The caller owns the connection it is handed and has to close it. The rollback below then
    // frees the file for the read at the end.
    sqlite3_close(opened.db);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(scalar("SELECT content FROM clipboard_items"), "kept");
}

// With a rollback journal, another program's exclusive lock keeps every reader out: the open's
// check of every page is then not made, and is left to the check at idle.
TEST_F(DatabaseFileTest, ACheckOfEveryPageThatALockKeptOutDoesNotCountAsMade) {
    openStore().insertOrUpdate("kept", "App");
    closeStore();
    // Leaving write-ahead logging is recorded in the file, so it holds for the connections opened
    // below.
    execute("PRAGMA journal_mode=DELETE");
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "free");
        // Without this file the open cannot trust an earlier clean close, so both rounds call for
        // a check of every page and differ only in the lock.
        fs::remove(databaseFile() + "-closed");
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(databaseFile().c_str(), &other), SQLITE_OK);
        if (locked) {
            ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        const OpenedDatabase opened = openDatabaseFile(databaseFile(), 0);
        EXPECT_TRUE(opened.isOpen);
        EXPECT_EQ(opened.checkedWhole, !locked);
        sqlite3_close(opened.db);
        // In the free round there is no transaction to roll back; the error that gives is ignored.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
}

TEST_F(DatabaseFileTest, ADamagedFileThatCannotBeMovedStaysInUseAndEveryCaptureSaysSo) {
    fs::create_directories(dataFolder());
    writeBytes(databaseFile(), randomBytes(5000));
    // A folder already holds every name the file could be moved to.
    fs::create_directories(databaseFile() + stamp);
    for (int attempt = 2; attempt < 100; ++attempt)
        fs::create_directories(databaseFile() + stamp + "-" + std::to_string(attempt));
    LogCapture logs;
    openStore();
    EXPECT_EQ(store->movedAsideDatabase(), std::nullopt);
    // The line ends after the reason: nothing is said of a move or a new file, as neither took
    // place.
    EXPECT_THAT(logs.lines(),
                ElementsAre("[ClipboardStore] ERROR: The database is damaged (file is "
                            "not a database)"));
    // Drops the message of the open, so that the lines compared next come from the capture alone.
    // It logs two: the statement that failed, and that copies are not being saved.
    logs.clear();
    store->insertOrUpdate("text", "App");
    EXPECT_THAT(logs.lines(),
                ElementsAre(StartsWith("[ClipboardStore] ERROR: Prepare insert failed: "),
                            "[ClipboardStore] ERROR: Copies are not being saved: file is not a "
                            "database"));
}

TEST(CorruptDatabaseName, CarriesTheUtcTimeOfTheMove) {
    // 1,700,000,000 seconds are 19,675 days and 80,000 seconds, and 80,000 seconds are 22:13:20.
    // Zero gives the epoch, with each field padded to its full width, so names sort by time.
    EXPECT_EQ(corruptDatabaseName("/d/snipwell.sqlite3", 1'700'000'000),
              "/d/snipwell.sqlite3.corrupt-20231114-221320");
    EXPECT_EQ(corruptDatabaseName("/d/snipwell.sqlite3", 0),
              "/d/snipwell.sqlite3.corrupt-19700101-000000");
}

} // namespace snipwell::testing
