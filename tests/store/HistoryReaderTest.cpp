// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include "store/HistoryReader.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

namespace snipwell::testing {

namespace {

// The connection that the next reader opens on this thread, caught as SQLite opens it.
sqlite3* caughtConnection = nullptr;
std::thread::id catchingThread;

int catchConnection(sqlite3* db, char**, const void*) {
    if (std::this_thread::get_id() == catchingThread && caughtConnection == nullptr)
        caughtConnection = db;
    return SQLITE_OK;
}

// Interrupts the reader from inside its own listing, at a chosen step of SQLite's work, as a
// newer keystroke does at a moment no one chooses: while a statement runs (its progress
// calls), or while one is prepared (its calls to the authorizer).
struct Interrupter {
    enum class Phase { Running, Preparing };
    HistoryReader* reader = nullptr;
    Phase phase = Phase::Running;
    long countdown = 0;
    long steps = 0;

    void step(Phase during) {
        if (during != phase)
            return;
        ++steps;
        if (countdown > 0 && --countdown == 0)
            reader->interrupt();
    }
};

int onProgress(void* context) {
    static_cast<Interrupter*>(context)->step(Interrupter::Phase::Running);
    return 0;
}

int onAuthorize(void* context, int, const char*, const char*, const char*, const char*) {
    static_cast<Interrupter*>(context)->step(Interrupter::Phase::Preparing);
    return SQLITE_OK;
}

constexpr int progressPeriod = 25;

} // namespace

// 3,000 entries from before character counts were kept, more than a one-letter search looks at
// first; eight of them hold "qorvex" in mixed case.
class HistoryReaderTest : public StoreTest {
protected:
    void SetUp() override {
        openStore();
        execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
                "INSERT INTO clipboard_items (content, content_hash, preview, first_copied_at, "
                "last_copied_at) SELECT t, 'h' || i, t, 1600000000 + i, 1600000000 + i FROM "
                "(SELECT i, 'entry ' || i || CASE WHEN i % 375 = 10 THEN ' holds QorVEX, then ' "
                "ELSE ' of some words, then ' END || printf('%.*c', 400, 'w') AS t FROM n);");
        caughtConnection = nullptr;
        catchingThread = std::this_thread::get_id();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(catchConnection));
        reader = std::make_unique<HistoryReader>(databaseFile());
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(catchConnection));
        ASSERT_NE(caughtConnection, nullptr);
        interrupter.reader = reader.get();
        sqlite3_progress_handler(caughtConnection, progressPeriod, onProgress, &interrupter);
        sqlite3_set_authorizer(caughtConnection, onAuthorize, &interrupter);
    }

    std::vector<std::string> found(const std::string& query) const {
        return previewsOf(reader->fetchRecent(query, 100));
    }

    // A change made through the store a second later than the last: a new text with
    // "qorvex", or every other time a copy back of the oldest match. Returns the preview
    // that now comes first.
    std::string changeTheHistory() {
        clock.advance(1);
        ++changes;
        if (changes % 2 == 0) {
            const auto items = store->fetchRecent("entry 10 holds", 1);
            EXPECT_EQ(items.size(), 1u);
            if (!items.empty())
                store->incrementCopyCount(items.front().id);
            return items.empty() ? "" : items.front().preview;
        }
        const std::string text = "qorvex number " + std::to_string(changes);
        store->insertOrUpdate(text, "Editor");
        return text;
    }

    static void expectNoFailureLogged(const LogCapture& logs) {
        for (const std::string& line : logs.lines())
            EXPECT_EQ(line.find("Query failed"), std::string::npos) << line;
    }

    std::unique_ptr<HistoryReader> reader;
    Interrupter interrupter;
    int changes = 0;
};

// Wherever an interrupt lands in a listing, the next one reads the history as it is by then (a
// new match, and an old one copied back, come first), and nothing is logged as failed.
TEST_F(HistoryReaderTest, AListingAfterAnInterruptedOneReadsTheHistoryAsItIsNow) {
    LogCapture logs;
    for (const auto phase : {Interrupter::Phase::Running, Interrupter::Phase::Preparing}) {
        for (const std::string query : {"", "q", "qo", "qorvex", "QORV"}) {
            SCOPED_TRACE(
                std::string(phase == Interrupter::Phase::Running ? "running" : "preparing") +
                ", query \"" + query + "\"");
            interrupter.phase = phase;
            interrupter.steps = 0;
            found(query);
            const long steps = interrupter.steps;
            ASSERT_GT(steps, 0);
            // The first steps one by one, then points across the whole listing.
            std::vector<long> points = {1, 2, 3, 4, 5};
            for (long point = 6; point <= steps; point += std::max(1L, steps / 15))
                points.push_back(point);
            points.push_back(steps);
            for (const long point : points) {
                SCOPED_TRACE("interrupted at step " + std::to_string(point) + " of " +
                             std::to_string(steps));
                interrupter.countdown = point;
                found(query);
                interrupter.countdown = 0;
                // One more, too late for it: the listing had ended.
                if (point == steps)
                    reader->interrupt();
                const std::string first = changeTheHistory();
                const auto answer = found(query);
                ASSERT_FALSE(answer.empty());
                ASSERT_EQ(answer.front(), first);
            }
        }
    }
    expectNoFailureLogged(logs);
}

// Interrupts that come at any moment, as from the keystrokes of a fast typist, also in the
// middle of preparing a statement.
TEST_F(HistoryReaderTest, ListingsUnderAStormOfInterruptsLogNothingAndLeaveTheHistoryCurrent) {
    LogCapture logs;
    std::atomic<bool> storming = true;
    std::thread storm([&] {
        while (storming)
            reader->interrupt();
    });
    for (int round = 0; round < 200; ++round)
        found(round % 2 == 0 ? "q" : "qorvex");
    storming = false;
    storm.join();
    const std::string first = changeTheHistory();
    for (const std::string query : {"", "q", "qorvex"}) {
        const auto answer = found(query);
        ASSERT_FALSE(answer.empty()) << query;
        EXPECT_EQ(answer.front(), first) << query;
    }
    expectNoFailureLogged(logs);
}

using HistoryWindowReaderTest = StoreTest;

// The window's reader comes after the store's one full open at start: it neither makes nor
// upgrades nor sweeps anything (an index the schema makes, an orphaned picture and the
// thumbnails folder stay as they were until a store opens), it reads what the window needs,
// and only the reader that may keep counts stores those it makes.
TEST_F(HistoryWindowReaderTest, ReadsTheHistoryAsItIsAndWritesNothingButCharacterCounts) {
    namespace fs = std::filesystem;
    openStore();
    store->insertOrUpdate("first", "Editor");
    clock.advance(1);
    store->insertOrUpdate("second", "Editor");
    store->setPinned(1, true);
    closeStore();
    execute("UPDATE clipboard_items SET character_count = NULL; DROP INDEX idx_last_copied_at");
    const std::string orphan = dataFolder() + "/images/orphan.png";
    std::ofstream(orphan) << "png";
    fs::last_write_time(orphan, fs::file_time_type::clock::now() - std::chrono::minutes(2));
    fs::remove_all(dataFolder() + "/thumbnails");
    const std::string countsQuery = "SELECT count(*) FROM clipboard_items WHERE character_count "
                                    "IS NOT NULL";
    const std::string indexQuery =
        "SELECT count(*) FROM sqlite_master WHERE name = 'idx_last_copied_at'";

    for (const auto& [access, counted] :
         {std::pair{ReaderAccess::ReadOnly, "0"}, std::pair{ReaderAccess::KeepsCounts, "2"}}) {
        SCOPED_TRACE(access == ReaderAccess::ReadOnly ? "read only" : "keeps counts");
        LogCapture logs;
        HistoryReader reader(databaseFile(), access, std::chrono::milliseconds(0));
        EXPECT_EQ(previewsOf(reader.fetchRecent(std::nullopt, 10)),
                  (std::vector<std::string>{"second", "first"}));
        EXPECT_EQ(reader.entryCount(), 2);
        EXPECT_EQ(reader.pinnedCount(), 1);
        EXPECT_EQ(reader.fullContent(2), "second");
        EXPECT_EQ(reader.fullContent(3), std::nullopt);
        EXPECT_EQ(scalar(countsQuery), counted);
        EXPECT_EQ(scalar(indexQuery), "0");
        EXPECT_TRUE(fs::exists(orphan));
        EXPECT_FALSE(fs::exists(dataFolder() + "/thumbnails"));
        EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
    }

    // The store's open makes, upgrades and sweeps all three.
    clock.set(static_cast<double>(std::time(nullptr)));
    openStore();
    EXPECT_EQ(scalar(indexQuery), "1");
    EXPECT_FALSE(fs::exists(orphan));
    EXPECT_TRUE(fs::exists(dataFolder() + "/thumbnails"));
}

// A reader opened before the store has made the file finds none and creates none.
TEST_F(HistoryWindowReaderTest, MakesNoDatabaseWhereNoneIs) {
    std::filesystem::create_directories(dataFolder());
    LogCapture logs;
    HistoryReader reader(databaseFile(), ReaderAccess::KeepsCounts);
    EXPECT_TRUE(reader.fetchRecent(std::nullopt, 10).empty());
    EXPECT_EQ(reader.entryCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(databaseFile()));
    EXPECT_EQ(logs.lines().size(), 1u);
}

} // namespace snipwell::testing
