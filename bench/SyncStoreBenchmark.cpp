// SPDX-License-Identifier: GPL-3.0-or-later
// The sync folder against the real history database: another device's backlog of 10,000
// entries taken in once its files are there (journal, merge and the store's rows with their
// search index), and one change of this device followed by the capture worker's journal
// (the record appended and joined into the history's sync state).
#include "Utils/SHA256Helper.h"
#include "fakes/FakeClock.h"
#include "fakes/InMemorySettingsStore.h"
#include "store/ClipboardStore.h"
#include "sync/JournalWriter.h"
#include "sync/StoreSyncedHistory.h"
#include "sync/SyncFolderReader.h"
#include "sync/SyncJournal.h"
#include "sync/SyncKey.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace snipwell;
namespace fs = std::filesystem;

// Runs the journal against a ClipboardStore on disk, in both directions. For the backlog, a writer
// with one device id fills a folder, then a reader with another id merges it into the database
// file that the store created, and the store's own count confirms the result. For a local change,
// the store's callback hands each change to the journal. Everything lives under one temporary
// root, removed at the end.
DeviceId deviceOf(unsigned char byte) {
    DeviceId id;
    id.bytes.fill(byte);
    return id;
}

// Kept for the whole process and derived at the lowest limits, so that derivation does not weigh
// on the figures. Both ends of the journal need this same key.
const SyncKey& quickKey() {
    static const SyncKey key = [] {
        KeyParameters parameters;
        parameters.opsLimit = crypto_pwhash_OPSLIMIT_MIN;
        parameters.memLimit = crypto_pwhash_MEMLIMIT_MIN;
        return *SyncKey::derive("bench", parameters);
    }();
    return key;
}

// mkdtemp() replaces the X's in place and creates the folder, so the pattern has to be a writable
// string.
std::string newFolder() {
    std::string pattern = (fs::temp_directory_path() / "snipwell-sync-store-XXXXXX").string();
    return mkdtemp(pattern.data());
}

// Exactly 200 characters, different for each serial because the number stands before the filler.
std::string textOf(std::uint64_t serial) {
    std::string text = "entry " + std::to_string(serial) + " ";
    while (text.size() < 200)
        text += "lorem ipsum dolor sit amet ";
    text.resize(200);
    return text;
}

void BM_TakeInBacklogIntoTheHistory(benchmark::State& state) {
    const auto entries = static_cast<std::uint64_t>(state.range(0));
    const std::string root = newFolder();
    const std::string sync = root + "/sync";
    fs::create_directories(sync);
    {
        // The inner block closes the writer before any pass starts reading the folder.
        auto writer = JournalWriter::open(sync, deviceOf(0xa1), quickKey(), {});
        for (std::uint64_t serial = 0; serial < entries; ++serial) {
            const std::string text = textOf(serial);
            writer->appendCopy(RecordKind::NewEntry, sha256(text), {ContentType::Text, text},
                               "firefox", 1'700'000'000'000 + static_cast<SyncTime>(serial));
        }
    }
    testing::InMemorySettingsStore settings;
    testing::FakeClock clock;
    int run = 0;
    for (auto _ : state) {
        // Creating the empty database is setup and stays out of the time.
        state.PauseTiming();
        // Each pass gets its own home (home0, home1, home2), so none finds the entries of the one
        // before.
        const std::string home = root + "/home" + std::to_string(run++);
        ClipboardStore store(home, settings, clock, IndexBuilding::ByCaller);
        state.ResumeTiming();
        // Receives only the path of the database, so the store and this history meet in the file,
        // not in memory.
        StoreSyncedHistory history(store.databaseFile(), deviceOf(0xb2), {});
        SyncFolderReader reader(sync, deviceOf(0xb2), quickKey(), history);
        benchmark::DoNotOptimize(reader.catchUp());
        state.PauseTiming();
        // Counted through the store, which shows that the merged entries really reached its table.
        // The count itself is not timed.
        if (store.entryCount() != static_cast<std::int64_t>(entries))
            state.SkipWithError("the backlog was not taken in whole");
        // The timer has to be running again when the iteration ends.
        state.ResumeTiming();
    }
    fs::remove_all(root);
}
BENCHMARK(BM_TakeInBacklogIntoTheHistory)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FollowOneCopy(benchmark::State& state) {
    const std::string root = newFolder();
    fs::create_directories(root + "/sync");
    testing::InMemorySettingsStore settings;
    testing::FakeClock clock;
    ClipboardStore store(root + "/home", settings, clock, IndexBuilding::ByCaller);
    auto journal = SyncJournal::open(
        {root + "/sync", deviceOf(0xa1), quickKey(), "bench", false, store.databaseFile(), {}});
    // Holds the journal by reference, so the journal must stay alive for as long as the store may
    // report changes.
    store.onHistoryChange = [&journal](const HistoryChange& change) { journal->follow(change); };
    std::uint64_t serial = 0;
    for (auto _ : state) {
        // A new serial each time makes this a new entry; a repeated text would measure an update
        // instead.
        store.insertOrUpdate(textOf(serial++), "firefox");
        // The fake clock is moved by hand, so that successive copies get different times.
        clock.advance(1);
    }
    fs::remove_all(root);
}
BENCHMARK(BM_FollowOneCopy)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
