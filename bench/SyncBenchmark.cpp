// SPDX-License-Identifier: GPL-3.0-or-later
// The sync folder's costs: deriving the key with libsodium's Interactive and Moderate limits,
// the journal bytes of a 200-character text, appending one record, taking in another
// device's backlog of 10,000 entries once its files are there (into an in-memory history, so
// the figure is the journal's and the merge's, not the store's), and the heap a writer
// keeps for a journal of 10,000 entries.
#include "GeneratedHistory.h"
#include "Utils/SHA256Helper.h"
#include "fakes/InMemorySyncedHistory.h"
#include "sync/JournalWriter.h"
#include "sync/SyncFolderReader.h"
#include "sync/SyncKey.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

namespace {

using namespace snipwell;
namespace fs = std::filesystem;

// Times the sync journal by playing two devices against one temporary folder: one id writes the
// records, the other reads them back, and both use the same cheap key. The journal benchmarks each
// create their own folder, fill or open it through a writer, and remove it at the end. Results
// that are not times, such as bytes per record or heap kept, leave through the counters. The key
// benchmark stands apart and touches no folder.
const DeviceId writerDevice = [] {
    DeviceId id;
    id.bytes.fill(0xa1);
    return id;
}();
// Differs from the writer's id, so the reader meets the journal as that of another device.
const DeviceId readerDevice = [] {
    DeviceId id;
    id.bytes.fill(0xb2);
    return id;
}();

// Derived once, on first use, with libsodium's lowest limits, so that the journal benchmarks do
// not pay for a slow derivation. Writers and readers must share it, as the records are written
// under one key and read under the same one.
const SyncKey& quickKey() {
    static const SyncKey key = [] {
        KeyParameters parameters;
        parameters.opsLimit = crypto_pwhash_OPSLIMIT_MIN;
        parameters.memLimit = crypto_pwhash_MEMLIMIT_MIN;
        return *SyncKey::derive("bench", parameters);
    }();
    return key;
}

// The serial comes first so that each text, and with it its hash, is different. The filler
// overshoots and is then cut: for serial 7 and length 200, 8 characters plus 8 fillers of 27 make
// 224, cut to 200. A length shorter than the prefix would cut into the serial.
std::string textOf(std::uint64_t serial, std::size_t length) {
    std::string text = "entry " + std::to_string(serial) + " ";
    while (text.size() < length)
        text += "lorem ipsum dolor sit amet ";
    text.resize(length);
    return text;
}

// Heap bytes in use (glibc's allocator), which a freed and reused heap does not hide.
double heapInUse() {
    return static_cast<double>(mallinfo2().uordblks);
}

// The writer is gone when this returns, so callers measure against a finished journal. The serial
// doubles as the record's time, which keeps the times rising.
void writeJournal(const std::string& folder, std::uint64_t entries) {
    auto writer = JournalWriter::open(folder, writerDevice, quickKey(), {});
    // The fixed seed gives the same texts in every run, so figures can be compared.
    std::mt19937 random(7);
    for (std::uint64_t serial = 0; serial < entries; ++serial) {
        const std::string text = realisticText(random, serial);
        writer->appendCopy(RecordKind::NewEntry, sha256(text), {ContentType::Text, text}, "firefox",
                           static_cast<SyncTime>(serial));
    }
}

void BM_DeriveKey(benchmark::State& state) {
    const auto strength = state.range(0) == 0 ? KeyStrength::Interactive : KeyStrength::Moderate;
    // Made once outside the loop, so that only the derivation is timed.
    const KeyParameters parameters = newKeyParameters(strength);
    for (auto _ : state)
        benchmark::DoNotOptimize(SyncKey::derive("correct horse battery staple", parameters));
    state.SetLabel(strength == KeyStrength::Interactive ? "interactive (64 MiB, 2 passes)"
                                                        : "moderate (256 MiB, 3 passes)");
}
BENCHMARK(BM_DeriveKey)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_AppendText(benchmark::State& state) {
    const std::string folder = temporaryFolder();
    auto writer = JournalWriter::open(folder, writerDevice, quickKey(), {});
    std::uint64_t serial = 0;
    // What the journal already counts after opening is subtracted below, leaving only the appended
    // records.
    const std::uint64_t before = writer->journalBytes();
    for (auto _ : state) {
        const std::string text = textOf(serial, 200);
        // Hashing and building the text are inside the timed loop, so the time is that of a whole
        // copy, not of the file write alone.
        writer->appendCopy(RecordKind::NewEntry, sha256(text), {ContentType::Text, text}, "firefox",
                           static_cast<SyncTime>(serial++));
    }
    // The serial has counted the appended records by now. If 1,000 records added 300,000 bytes,
    // this gives 300 bytes each, or 1.5 times the text.
    const double perRecord =
        static_cast<double>(writer->journalBytes() - before) / static_cast<double>(serial);
    state.counters["bytes_per_200_char_text"] = perRecord;
    state.counters["times_the_text"] = perRecord / 200.0;
    fs::remove_all(folder);
}
BENCHMARK(BM_AppendText)->Unit(benchmark::kMicrosecond);

void BM_TakeInBacklog(benchmark::State& state) {
    const auto entries = static_cast<std::uint64_t>(state.range(0));
    const std::string folder = temporaryFolder();
    writeJournal(folder, entries);
    for (auto _ : state) {
        // A new history and reader for each pass, so that every pass takes in the whole backlog
        // and not just what an earlier one left.
        InMemorySyncedHistory history;
        SyncFolderReader reader(folder, readerDevice, quickKey(), history);
        benchmark::DoNotOptimize(reader.catchUp());
        // A partial read would look like a fast one, so it is reported as an error.
        if (history.shown().size() != entries)
            state.SkipWithError("the backlog was not taken in whole");
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_TakeInBacklog)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WriterMemory(benchmark::State& state) {
    const std::string folder = temporaryFolder();
    writeJournal(folder, static_cast<std::uint64_t>(state.range(0)));
    double grown = 0;
    for (auto _ : state) {
        // Read after writeJournal() has already derived the shared key, so the key's own
        // allocation is not counted as the writer's.
        const double before = heapInUse();
        auto writer = JournalWriter::open(folder, writerDevice, quickKey(), {});
        // Must be read while the writer is alive, since its destructor gives the memory back.
        grown = heapInUse() - before;
        benchmark::DoNotOptimize(writer);
    }
    state.counters["heap_kept_MiB"] = grown / (1024.0 * 1024.0);
    fs::remove_all(folder);
}
BENCHMARK(BM_WriterMemory)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
