// SPDX-License-Identifier: GPL-3.0-or-later
// The search of the history store at 10,000, 100,000 and 1,000,000 entries of realistic text:
// queries of 1, 2, 3 and 8 characters that hit often, hit rarely or miss, and a phrase of words
// that are each in most entries; a capture at 0, 100,000 and 1,000,000 entries; and what the
// search index costs on disk. Each history is made as a database from before the index and
// opened once, so the store's background build indexes it and logs how long that took ("Search
// index built for N entries in S s"); the searches start once it is built.
#include "GeneratedHistory.h"
#include "Utils/Graphemes.h"
#include "Utils/SHA256Helper.h"
#include "fakes/InMemorySettingsStore.h"
#include "fakes/TickingClock.h"
#include "store/ClipboardStore.h"
#include "store/EntryPreviews.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

using namespace snipwell;
using testing::InMemorySettingsStore;
using testing::TickingClock;
namespace fs = std::filesystem;

// A history as the store wrote it before the search index, copied from the cache.
void populateWithoutIndex(const std::string& base, int entries) {
    const fs::path cached = cachedOlderHistory("older", entries, realisticText);
    fs::create_directories(base + "/Snipwell");
    fs::copy_file(cached, base + "/Snipwell/snipwell.sqlite3");
}

// Waits for the store's build of the index of the entries from before it.
void waitForTheIndex(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 2000);
    const auto building = [db] {
        sqlite3_stmt* probe = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT COUNT(*) FROM sqlite_master WHERE name = "
                           "'clipboard_search_progress'",
                           -1, &probe, nullptr);
        const bool found = sqlite3_step(probe) == SQLITE_ROW && sqlite3_column_int(probe, 0) > 0;
        sqlite3_finalize(probe);
        return found;
    };
    while (building())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sqlite3_close(db);
}

// One history per size, made once: migrated by a first opening, then kept open for searching.
struct Prepared {
    std::string base;
    InMemorySettingsStore settings;
    TickingClock clock;
    std::unique_ptr<ClipboardStore> store;
};

struct Histories {
    ~Histories() {
        for (auto& [entries, history] : prepared) {
            history->store.reset();
            std::error_code ignored;
            fs::remove_all(history->base, ignored);
        }
    }
    std::map<int, std::unique_ptr<Prepared>> prepared;
};

Prepared& historyOf(int entries) {
    static Histories histories;
    auto& history = histories.prepared[entries];
    if (!history) {
        history = std::make_unique<Prepared>();
        history->base = temporaryFolder();
        populateWithoutIndex(history->base, entries);
        const auto opening = std::chrono::steady_clock::now();
        history->store =
            std::make_unique<ClipboardStore>(history->base, history->settings, history->clock);
        const auto opened = std::chrono::steady_clock::now();
        waitForTheIndex(history->base + "/Snipwell/snipwell.sqlite3");
        const auto built = std::chrono::steady_clock::now();
        std::fprintf(stderr,
                     "%d entries from before the index: opened in %.3f s, indexed in %.1f s\n",
                     entries, std::chrono::duration<double>(opened - opening).count(),
                     std::chrono::duration<double>(built - opening).count());
        // Counts every listed entry once, as the first showing of the window would.
        history->store->fetchRecent(std::nullopt, 100);
    }
    return *history;
}

struct Query {
    const char* name;
    const char* text;
};

// Hits: in most entries; rare hits: in about one entry in a thousand; misses: in none.
const Query queries[] = {
    {"1 char hit", "e"},
    {"1 char miss", "~"},
    {"2 chars hit", "fi"},
    {"2 chars miss", "zq"},
    {"3 chars hit", "the"},
    {"3 chars rare hit", "#12"},
    {"3 chars miss", "zqx"},
    {"8 chars hit", "meeting "},
    {"8 chars rare hit", "0 quarte"},
    {"8 chars miss", "zebra ca"},
    {"9 chars, 1 in 100", "quarterly"},
    {"phrase of common words", "review the attached document"},
};

void search(benchmark::State& state, int entries, const char* text) {
    ClipboardStore& store = *historyOf(entries).store;
    std::size_t found = 0;
    for (auto _ : state)
        found = store.fetchRecent(text, 100).size();
    state.counters["found"] = static_cast<double>(found);
}

// The same query through the plain statement of four LIKEs, as the store ran it before the
// index: the old figures beside the new.
void plainSearch(benchmark::State& state, int entries, const char* text) {
    const std::string file = historyOf(entries).base + "/Snipwell/snipwell.sqlite3";
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT id, content, content_hash, preview, content_type, thumbnail_path, "
                       "source_app, copy_count, first_copied_at, last_copied_at FROM "
                       "clipboard_items WHERE content LIKE ?1 COLLATE NOCASE OR preview LIKE ?1 "
                       "COLLATE NOCASE OR source_app LIKE ?1 COLLATE NOCASE OR content_type LIKE "
                       "?1 COLLATE NOCASE ORDER BY last_copied_at DESC LIMIT 100",
                       -1, &select, nullptr);
    const std::string pattern = std::string("%") + text + "%";
    sqlite3_bind_text(select, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        while (sqlite3_step(select) == SQLITE_ROW)
            ++found;
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.counters["found"] = static_cast<double>(found);
}

// A capture that is new to the history, on a copy of the prepared one.
void newTextCapture(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Prepared& prepared = historyOf(entries);
    const std::string base = temporaryFolder();
    prepared.store.reset();
    fs::copy(prepared.base, base, fs::copy_options::recursive);
    // A history is not a file just written: its copy is on disk before the first capture.
    sync();
    prepared.store =
        std::make_unique<ClipboardStore>(prepared.base, prepared.settings, prepared.clock);
    {
        InMemorySettingsStore settings;
        TickingClock clock;
        ClipboardStore store(base, settings, clock);
        captureNewTexts(state, store, 7, 10'000'000);
    }
    fs::remove_all(base);
}

// What the index adds to the file, per entry: the trigram index, the index of the words'
// boundaries, their side tables and the indexes on source application and type.
void indexBytesPerEntry(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::string file = historyOf(entries).base + "/Snipwell/snipwell.sqlite3";
    double bytes = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* sum = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT SUM(pgsize) FROM dbstat WHERE name LIKE 'clipboard_search%' "
                           "OR name IN ('idx_source_app', 'idx_content_type')",
                           -1, &sum, nullptr);
        if (sqlite3_step(sum) == SQLITE_ROW)
            bytes = sqlite3_column_double(sum, 0);
        sqlite3_finalize(sum);
        sqlite3_close(db);
    }
    state.counters["indexBytesPerEntry"] = bytes / entries;
    state.counters["fileBytesPerEntry"] = static_cast<double>(fs::file_size(file)) / entries;
}

} // namespace

int main(int argc, char** argv) {
    for (int entries : {10'000, 100'000, 1'000'000}) {
        for (const Query& query : queries) {
            const std::string name =
                "search/" + std::to_string(entries) + "/" + query.name + " \"" + query.text + "\"";
            benchmark::RegisterBenchmark(name.c_str(), search, entries, query.text)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("plain" + name.substr(6)).c_str(), plainSearch, entries,
                                         query.text)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("newTextCapture", newTextCapture)
        ->Arg(0)
        ->Arg(100'000)
        ->Arg(1'000'000)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("indexBytesPerEntry", indexBytesPerEntry)
        ->Arg(100'000)
        ->Arg(1'000'000)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
