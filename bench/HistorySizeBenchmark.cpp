// SPDX-License-Identifier: GPL-3.0-or-later
// What a history's size costs: the bytes on disk per short text (by dbstat, per table and
// index), the resident memory of a store over it idle and after searches, and the search
// function's time for one keystroke completing a phrase of common words. The history is
// `--entries N` texts of about 200 characters of lorem-ipsum words, made once per size as a
// database from before the search index into $TMPDIR/snipwell-bench-cache and copied; the
// store opens the copy, numbers its entries and indexes them in the background (new captures
// are timed meanwhile), and the figures are taken once it is built. Keystrokes complete two
// phrases and two single words.
//
// Then new captures, and the listing and a search with a text of `--huge` MB (50) the newest;
// then the store opened again after a clean close and after an end without one, and the check
// of every page that the program makes at idle: to its end, and stopped a tenth of a second in.
//
//     build/bench/HistorySizeBenchmark [--entries N] [--searches N] [--keystrokes N]
//                                      [--captures N] [--huge MB]
#include "GeneratedHistory.h"
#include "fakes/InMemorySettingsStore.h"
#include "fakes/TickingClock.h"
#include "store/ClipboardStore.h"
#include "store/WholeFileCheck.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace snipwell;
using testing::InMemorySettingsStore;
using testing::TickingClock;
namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

// About 200 characters of words that every text shares, so that each trigram of a phrase of
// them is in most entries while the phrase itself is in few.
std::string loremText(std::mt19937& random, std::uint64_t serial) {
    static const char* words[] = {
        "lorem",  "ipsum", "dolor",   "sit",          "amet",    "consectetur", "adipiscing",
        "elit",   "sed",   "do",      "eiusmod",      "tempor",  "incididunt",  "ut",
        "labore", "et",    "magna",   "aliqua",       "enim",    "ad",          "minim",
        "veniam", "quis",  "nostrud", "exercitation", "ullamco", "laboris",     "nisi",
    };
    std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
    std::string text = "#" + std::to_string(serial) + " ";
    while (text.size() < 200) {
        text += words[pick(random)];
        text += ' ';
    }
    text.resize(200);
    return text;
}

std::string cachedHistory(int entries) {
    return cachedOlderHistory("lorem", entries, loremText);
}

bool hasTable(sqlite3* db, const char* name) {
    sqlite3_stmt* probe = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = ?", -1, &probe,
                       nullptr);
    sqlite3_bind_text(probe, 1, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(probe) == SQLITE_ROW && sqlite3_column_int(probe, 0) > 0;
    sqlite3_finalize(probe);
    return found;
}

bool indexBuilding(sqlite3* db) {
    return hasTable(db, "clipboard_search_progress");
}

void waitForTheIndex(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 2000);
    while (indexBuilding(db))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sqlite3_close(db);
}

// Bytes of each table and index by dbstat, and of the whole, per entry.
void printBytesPerEntry(const std::string& file, int entries) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* sum = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, SUM(pgsize) FROM dbstat GROUP BY name ORDER BY 2 DESC", -1,
                       &sum, nullptr);
    double total = 0;
    std::printf("bytes per entry by dbstat:\n");
    while (sqlite3_step(sum) == SQLITE_ROW) {
        const double bytes = sqlite3_column_double(sum, 1);
        total += bytes;
        if (bytes / entries >= 1)
            std::printf("  %-34s %8.1f\n",
                        reinterpret_cast<const char*>(sqlite3_column_text(sum, 0)),
                        bytes / entries);
    }
    sqlite3_finalize(sum);
    sqlite3_close(db);
    std::printf("  %-34s %8.1f\n  %-34s %8.1f\n", "all pages in use", total / entries, "file size",
                static_cast<double>(fs::file_size(file)) / entries);
}

double statusMegabytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(std::string(key) + ":", 0) == 0)
            return std::stod(line.substr(std::strlen(key) + 1)) / 1024;
    }
    return 0;
}

void printMemory(const char* when) {
    std::printf("resident %-22s VmRSS %7.1f MiB (RssAnon %7.1f, RssFile %7.1f)\n", when,
                statusMegabytes("VmRSS"), statusMegabytes("RssAnon"), statusMegabytes("RssFile"));
}

double milliseconds(Steady::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

void printTimes(const char* what, std::vector<double> times, std::size_t found) {
    std::sort(times.begin(), times.end());
    std::printf("%-44s min %7.2f ms, median %7.2f ms, max %7.2f ms (%zu found)\n", what,
                times.front(), times[times.size() / 2], times.back(), found);
}

// Captures, one every 50 ms, while the entries of the history from before the copy numbers are
// numbered in the background: each waits for the batch that holds the write lock.
void timeCapturesWhileNumbered(ClipboardStore& store, const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 2000);
    std::mt19937 random(3);
    std::vector<double> times;
    while (hasTable(db, "clipboard_copy_numbering")) {
        const std::string text = loremText(random, 40'000'000 + times.size());
        const auto start = Steady::now();
        store.insertOrUpdate(text, "Editor");
        times.push_back(milliseconds(Steady::now() - start));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    sqlite3_close(db);
    if (!times.empty())
        printTimes("capture while the copies are numbered", times, times.size());
}

// Each keystroke searches the whole phrase after the search without its last character, as
// the search field does when typing it.
void timeKeystrokes(ClipboardStore& store, const std::string& phrase, int runs) {
    std::vector<double> times;
    std::size_t found = 0;
    for (int i = 0; i < runs; ++i) {
        store.fetchRecent(phrase.substr(0, phrase.size() - 1), 100);
        const auto start = Steady::now();
        found = store.fetchRecent(phrase, 100).size();
        times.push_back(milliseconds(Steady::now() - start));
    }
    printTimes(("keystroke completing \"" + phrase + "\"").c_str(), times, found);
}

// New texts captured into the history, each the newest; then one text of `megabytes` MB and
// the listing and a search over it: the columns stored after such a content lie at the end of
// its chain of pages.
void timeCaptures(ClipboardStore& store, int captures, int megabytes) {
    std::mt19937 random(5);
    std::vector<double> times;
    for (int i = 0; i < captures; ++i) {
        const std::string text = loremText(random, 50'000'000 + i);
        const auto start = Steady::now();
        store.insertOrUpdate(text, "Editor");
        times.push_back(milliseconds(Steady::now() - start));
    }
    printTimes("capture of a new 200-character text", times, 1);
    std::string huge;
    while (huge.size() < static_cast<std::size_t>(megabytes) << 20)
        huge += loremText(random, huge.size()) + "\n";
    store.insertOrUpdate(huge, "Editor");
    for (const char* query : {"", "ipsum dolor sit amet"}) {
        times.clear();
        std::size_t found = 0;
        for (int i = 0; i < 10; ++i) {
            const auto start = Steady::now();
            found = *query ? store.fetchRecent(query, 100).size()
                           : store.fetchRecent(std::nullopt, 100).size();
            times.push_back(milliseconds(Steady::now() - start));
        }
        printTimes((std::string(*query ? "search" : "listing") + " with a text of " +
                    std::to_string(megabytes) + " MB newest")
                       .c_str(),
                   times, found);
    }
}

// The check at idle over the file (at the least priority, as the program makes it): how long
// it takes to its end, and how long its stop takes a tenth of a second in, as at a quit.
void timeWholeFileCheck(const std::string& file) {
    std::promise<WholeFileVerdict> found;
    auto start = Steady::now();
    {
        const WholeFileCheck check(
            file, [&found](const WholeFileVerdict& verdict) { found.set_value(verdict); });
        const bool sound = found.get_future().get().outcome == WholeFileVerdict::Outcome::Sound;
        std::printf("whole-file check at idle: %s in %.0f ms\n", sound ? "sound" : "NOT SOUND",
                    milliseconds(Steady::now() - start));
    }
    std::optional<WholeFileCheck> stopped(std::in_place, file, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    start = Steady::now();
    stopped.reset();
    std::printf("whole-file check stopped 100 ms in: ended %.2f ms after the stop\n",
                milliseconds(Steady::now() - start));
}

int option(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv) {
    const int entries = option(argc, argv, "--entries", 100'000);
    const int searches = option(argc, argv, "--searches", 20);
    const int keystrokes = option(argc, argv, "--keystrokes", 15);
    const std::string cached = cachedHistory(entries);
    const std::string base = temporaryFolder();
    const std::string file = base + "/Snipwell/snipwell.sqlite3";
    fs::create_directories(base + "/Snipwell");
    fs::copy_file(cached, file);
    std::printf("--- %d entries of 200 characters\n", entries);
    {
        InMemorySettingsStore settings;
        settings.setInteger("maxItemCount", entries * 2);
        TickingClock clock;
        const auto opening = Steady::now();
        ClipboardStore store(base, settings, clock);
        const auto opened = Steady::now();
        timeCapturesWhileNumbered(store, file);
        waitForTheIndex(file);
        std::printf("opened in %.0f ms, indexed in %.1f s\n", milliseconds(opened - opening),
                    milliseconds(Steady::now() - opening) / 1000);
        printBytesPerEntry(file, entries);
        store.fetchRecent(std::nullopt, 100);
        printMemory("idle (100 listed)");
        const char* texts[] = {"ipsum", "dolor sit", "#1234",     "amet cons", "zebra",
                               "e",     "tempor in", "quis nost", "ut",        "lorem ipsum dolor"};
        for (int i = 0; i < searches; ++i)
            store.fetchRecent(texts[i % std::size(texts)], 100);
        printMemory(("after " + std::to_string(searches) + " searches").c_str());
        timeKeystrokes(store, "ipsum dolor sit amet", keystrokes);
        timeKeystrokes(store, "dolor sit amet consectetur", keystrokes);
        // Single words: one in most entries, and one in a few.
        timeKeystrokes(store, "consectetur", keystrokes);
        timeKeystrokes(store, "#123456", keystrokes);
        printMemory("after the keystrokes");
        timeCaptures(store, option(argc, argv, "--captures", 50), option(argc, argv, "--huge", 50));
        printMemory("after the captures");
    }
    // The next start: after a clean close the file is trusted from its schema; after an end
    // that left no mark (a crash, a kill) every page is checked first.
    for (const bool clean : {true, false}) {
        if (!clean)
            fs::remove(file + "-closed");
        InMemorySettingsStore settings;
        settings.setInteger("maxItemCount", entries * 2);
        TickingClock clock;
        const auto opening = Steady::now();
        ClipboardStore store(base, settings, clock);
        std::printf("opened again %s in %.0f ms\n",
                    clean ? "after a clean close" : "after an end without one",
                    milliseconds(Steady::now() - opening));
    }
    timeWholeFileCheck(file);
    fs::remove_all(base);
    return 0;
}
