// SPDX-License-Identifier: GPL-3.0-or-later
// The history store's speed at 0, 10,000 and 100,000 entries of realistic text: new and
// repeated captures, the listing of the history window, searches that hit and miss, and a
// capture that makes the count limit delete. Each run works on a fresh copy of a prepared
// database in a temporary folder on the disk that holds $TMPDIR (or /tmp).
#include "GeneratedHistory.h"
#include "Utils/SHA256Helper.h"
#include "fakes/InMemorySettingsStore.h"
#include "fakes/TickingClock.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "store/ClipboardStore.h"
#include "store/EntryPreviews.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

namespace {

using namespace snipwell;
namespace fs = std::filesystem;

using testing::InMemorySettingsStore;
using testing::TickingClock;

// A database of `entries` rows in `base`/Snipwell, written in one transaction.
void populate(const std::string& base, int entries) {
    fs::create_directories(base + "/Snipwell");
    InMemorySettingsStore settings;
    TickingClock clock;
    { ClipboardStore schemaOnly(base, settings, clock); }
    sqlite3* db = nullptr;
    sqlite3_open((base + "/Snipwell/snipwell.sqlite3").c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    insertTextRows(db, entries, realisticText);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A prepared database per size, made once and copied for each run.
struct Templates {
    ~Templates() {
        std::error_code ignored;
        for (const auto& [entries, base] : bases)
            fs::remove_all(base, ignored);
    }
    std::map<int, std::string> bases;
};

const std::string& templateFor(int entries) {
    static Templates templates;
    auto& base = templates.bases[entries];
    if (base.empty()) {
        base = temporaryFolder();
        populate(base, entries);
    }
    return base;
}

// A fresh copy of the prepared history, opened as the program opens it.
class History {
public:
    explicit History(int entries) : base(temporaryFolder()) {
        fs::copy(templateFor(entries), base, fs::copy_options::recursive);
        store = std::make_unique<ClipboardStore>(base, settings, clock);
    }
    ~History() {
        store.reset();
        fs::remove_all(base);
    }

    std::string base;
    InMemorySettingsStore settings;
    TickingClock clock;
    std::unique_ptr<ClipboardStore> store;
};

void newTextCapture(benchmark::State& state) {
    History history(static_cast<int>(state.range(0)));
    captureNewTexts(state, *history.store, 7, 10'000'000);
}

void repeatedCapture(benchmark::State& state) {
    History history(static_cast<int>(state.range(0)));
    history.store->insertOrUpdate("the same text, copied again and again", "Editor");
    for (auto _ : state)
        history.store->insertOrUpdate("the same text, copied again and again", "Editor");
}

void fetchRecent100(benchmark::State& state) {
    History history(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(history.store->fetchRecent(std::nullopt, 100));
}

void searchHit(benchmark::State& state) {
    History history(static_cast<int>(state.range(0)));
    std::size_t found = 0;
    for (auto _ : state)
        found = history.store->fetchRecent(hitWord, 100).size();
    state.counters["found"] = static_cast<double>(found);
}

void searchMiss(benchmark::State& state) {
    History history(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(history.store->fetchRecent("no such words anywhere", 100));
}

void captureWithCountCleanup(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    History history(entries);
    history.settings.setInteger("maxItemCount", std::max(entries, 1));
    captureNewTexts(state, *history.store, 9, 20'000'000);
}

} // namespace

BENCHMARK(newTextCapture)->Arg(0)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(repeatedCapture)->Arg(0)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(fetchRecent100)->Arg(0)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(searchHit)->Arg(0)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(searchMiss)->Arg(0)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(captureWithCountCleanup)
    ->Arg(0)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
