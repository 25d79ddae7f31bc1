// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncTestSupport.h"

#include "fakes/InMemorySyncedHistory.h"
#include "sync/HistoryMerge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace snipwell::testing {
namespace {

// One thing a device did, at a time of its own clock.
struct Operation {
    char device;
    RecordKind kind;
    std::string text;
    SyncTime at;
    // Matters for ClearAll alone: true spares the entries that are pinned.
    bool keepPinned = false;
};

// An entry of the merged history as the user sees it.
struct Shown {
    std::string text;
    std::int64_t copyCount;
    bool pinned;
    SyncTime lastCopiedAt;

    // Compares all four fields, so a wrong count or time fails a test just as a missing entry
    // does.
    bool operator==(const Shown&) const = default;
};

// Lets GoogleTest print entries readably when two lists differ.
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    return out << "{" << shown.text << ", count " << shown.copyCount
               << (shown.pinned ? ", pinned" : "") << ", at " << shown.lastCopiedAt << "}";
}

// Goes through unsigned char so that the letter is not widened as a negative number; 'A' becomes
// device number 0x41.
DeviceId idOf(char device) {
    return deviceNumber(static_cast<unsigned char>(device));
}

// The records each device writes for its operations, with the running copy counts a
// JournalWriter gives them.
std::map<char, std::vector<Record>> recordsOf(const std::vector<Operation>& operations) {
    std::map<char, std::vector<Record>> records;
    // Counted per device and text, and never reset by a delete. If A copies x twice and B once,
    // the records carry 1 and 2 for A and 1 for B, and the merged entry shows 2 + 1 = 3.
    std::map<std::pair<char, std::string>, std::int64_t> counts;
    for (const Operation& operation : operations) {
        Record record;
        record.kind = operation.kind;
        record.at = operation.at;
        record.keepPinned = operation.keepPinned;
        // A clear-all concerns no single entry and so has no hash. A delete names its entry by
        // hash alone, while the other kinds carry the content too, which lets a later one restore
        // an entry whose content is gone.
        if (operation.kind != RecordKind::ClearAll) {
            record.contentHash = hashOf(operation.text);
            if (operation.kind != RecordKind::Delete)
                record.content = textContent(operation.text);
        }
        if (operation.kind == RecordKind::NewEntry || operation.kind == RecordKind::Recopy) {
            record.sourceApp = std::string("app-") + operation.device;
            // A pair not seen before starts at 0 in the map, so its first copy gets 1.
            record.copyCount = ++counts[{operation.device, operation.text}];
        }
        records[operation.device].push_back(record);
    }
    return records;
}

// Turns a history into a list sorted by text, because the history goes by hash; expected lists
// must be written in text order as well. Shown entries are taken to have content, and a missing
// copy time reads as 0.
std::vector<Shown> shownOf(const InMemorySyncedHistory& history) {
    std::vector<Shown> list;
    for (const auto& [hash, state] : history.shown())
        list.push_back({state.content->data, state.copyCount(), state.pinned(),
                        state.lastCopiedAt.value_or(0)});
    std::sort(list.begin(), list.end(),
              [](const Shown& a, const Shown& b) { return a.text < b.text; });
    return list;
}

void applyAll(InMemorySyncedHistory& history, char device, const std::vector<Record>& records) {
    for (const Record& record : records)
        HistoryMerge::apply(history, idOf(device), record, {});
}

// The orders in which a reader can meet the devices' records: each device's whole journal
// after another's, in every order of the devices, one record of each in turn, and every
// journal read twice (a replay after a restart).
std::vector<std::pair<std::string, InMemorySyncedHistory>>
mergedInEveryOrder(const std::map<char, std::vector<Record>>& records) {
    // Each order gets a history of its own, paired with a name for the failure message. Three
    // devices give 3! = 6 whole-journal orders plus the two special ones, 8 in all; two devices
    // give 4.
    std::vector<std::pair<std::string, InMemorySyncedHistory>> results;
    // Filled from a map, so the letters are in ascending order. next_permutation needs that start
    // to pass through all orders before it returns false.
    std::vector<char> devices;
    for (const auto& [device, list] : records)
        devices.push_back(device);
    do {
        InMemorySyncedHistory history;
        for (const char device : devices)
            applyAll(history, device, records.at(device));
        results.emplace_back(std::string(devices.begin(), devices.end()), std::move(history));
    } while (std::next_permutation(devices.begin(), devices.end()));

    // Applies the first record of each device, then the second of each, and so on. Shorter
    // journals drop out, and the loop ends at the first index that no device has.
    InMemorySyncedHistory turns;
    for (std::size_t i = 0;; ++i) {
        bool any = false;
        for (const auto& [device, list] : records) {
            if (i < list.size()) {
                HistoryMerge::apply(turns, idOf(device), list[i], {});
                any = true;
            }
        }
        if (!any)
            break;
    }
    results.emplace_back("in turns", std::move(turns));

    // Applying a record again must change nothing: copy counts are running totals of their device,
    // so a repeat must not be added on top.
    InMemorySyncedHistory twice;
    for (int round = 0; round < 2; ++round) {
        for (const auto& [device, list] : records)
            applyAll(twice, device, list);
    }
    results.emplace_back("each read twice", std::move(twice));
    return results;
}

constexpr RecordKind New = RecordKind::NewEntry;
constexpr RecordKind Again = RecordKind::Recopy;
constexpr RecordKind Pin = RecordKind::Pin;
constexpr RecordKind Unpin = RecordKind::Unpin;
constexpr RecordKind Delete = RecordKind::Delete;
constexpr RecordKind Clear = RecordKind::ClearAll;

// Times decide, not arrival. With x copied at 1 on A and at 2 and 7 on B, a delete at 5 loses to
// the copy at 7, and the count is 1 + 2 = 3. On equal times the removal wins: in the first case
// with three devices, x last copied at 3 goes with the clear-all at 3, while z at 4 stays. A pin
// does not touch the copy time, so y copied at 2 and pinned at 3 still shows 2.
TEST(MergeTest, DevicesOperationsGiveOneHistoryInWhateverOrderTheyArrive) {
    const struct {
        const char* what;
        std::vector<Operation> operations;
        std::vector<Shown> expected;
    } cases[] = {
        {"the same text copied on two devices is one entry",
         {{'A', New, "x", 10}, {'B', New, "x", 20}},
         {{"x", 2, false, 20}}},
        {"each device's copies add up",
         {{'A', New, "x", 1},
          {'A', Again, "x", 2},
          {'B', New, "x", 3},
          {'B', Again, "x", 4},
          {'B', Again, "x", 5}},
         {{"x", 5, false, 5}}},
        {"a delete removes what was last copied before it",
         {{'A', New, "x", 1}, {'B', New, "x", 3}, {'A', Delete, "x", 5}, {'B', New, "y", 4}},
         {{"y", 1, false, 4}}},
        {"a copy after the delete elsewhere brings the entry back",
         {{'A', New, "x", 1}, {'B', New, "x", 2}, {'A', Delete, "x", 5}, {'B', Again, "x", 7}},
         {{"x", 3, false, 7}}},
        {"a copy at the delete's own time does not outlive it",
         {{'A', New, "x", 1}, {'B', Delete, "x", 5}, {'A', Again, "x", 5}},
         {}},
        {"a clear-all that keeps pins keeps the pinned entries of every device",
         {{'A', New, "x", 1},
          {'A', New, "y", 2},
          {'B', Pin, "y", 3},
          {'A', New, "z", 4},
          {'B', Clear, "", 6, true},
          {'A', New, "w", 8}},
         {{"w", 1, false, 8}, {"y", 1, true, 2}}},
        {"a clear-all that does not keep pins removes pinned entries too",
         {{'A', New, "x", 1}, {'A', Pin, "x", 2}, {'B', Clear, "", 5, false}, {'B', New, "y", 6}},
         {{"y", 1, false, 6}}},
        {"an entry unpinned before a clear-all that keeps pins goes with it",
         {{'A', New, "x", 1}, {'A', Pin, "x", 2}, {'A', Unpin, "x", 3}, {'B', Clear, "", 5, true}},
         {}},
        {"an unpin after a clear-all that kept the entry leaves it there",
         {{'A', New, "x", 1}, {'A', Pin, "x", 2}, {'B', Clear, "", 5, true}, {'A', Unpin, "x", 7}},
         {{"x", 1, false, 1}}},
        {"the latest pin change wins",
         {{'A', New, "x", 1},
          {'A', Pin, "x", 2},
          {'B', Unpin, "x", 4},
          {'A', New, "y", 1},
          {'B', Pin, "y", 5},
          {'A', Unpin, "y", 3}},
         {{"x", 1, false, 1}, {"y", 1, true, 1}}},
        {"three devices: a delete between two copies",
         {{'A', New, "x", 1},
          {'C', Delete, "x", 2},
          {'B', New, "x", 3},
          {'C', New, "z", 4},
          {'A', Clear, "", 3, true}},
         {{"z", 1, false, 4}}},
        {"three devices: the newest copy survives a delete and a clear-all",
         {{'A', New, "x", 1},
          {'B', Again, "x", 6},
          {'C', Delete, "x", 2},
          {'C', Clear, "", 4, false},
          {'A', New, "y", 3}},
         {{"x", 2, false, 6}}},
    };
    for (const auto& c : cases) {
        // The histories are owned by the returned vector, which lives as long as the loop; the
        // records they were built from may be gone by then.
        for (auto& [order, history] : mergedInEveryOrder(recordsOf(c.operations)))
            EXPECT_EQ(shownOf(history), c.expected) << c.what << ", devices read " << order;
    }
}

// Random journals of three devices, read in random orders that keep each device's own: every
// order gives what the join of all records says, although a removed entry's content goes and
// must come back with a later record.
TEST(MergeTest, RandomJournalsGiveTheSameHistoryInAnyOrder) {
    // Only four texts for 30 operations, so that devices keep meeting on the same entries.
    const std::vector<std::string> texts{"a", "b", "c", "d"};
    // The kinds listed twice are drawn twice as often: half of all operations are copies, which
    // leaves something to pin and remove.
    const std::vector<RecordKind> kinds{New, New, Again, Again, Pin, Unpin, Delete, Clear};
    for (unsigned draw = 1; draw <= 200; ++draw) {
        // Seeded with the number of the draw, so a failure can be repeated from the number in its
        // message.
        std::mt19937 random(draw);
        std::vector<Operation> operations;
        for (int i = 0; i < 30; ++i) {
            const RecordKind kind = kinds[random() % kinds.size()];
            // Values in braces are evaluated left to right, so the same seed gives the same
            // operations. Times below 40 for 30 operations make ties likely, and they need not
            // rise within a journal. The text drawn for a clear-all goes unused.
            operations.push_back({static_cast<char>('A' + random() % 3), kind,
                                  texts[random() % texts.size()],
                                  static_cast<SyncTime>(random() % 40), random() % 2 == 0});
        }
        const auto records = recordsOf(operations);

        // What all the records say, joined in one go.
        std::map<std::string, EntryState> joined;
        // Clear-alls are gathered apart from the entries, since they also apply to entries whose
        // records come later in this loop.
        ClearMarks marks;
        for (const auto& [device, list] : records) {
            for (const Record& record : list) {
                if (record.kind == RecordKind::ClearAll) {
                    marks = HistoryMerge::joined(marks, record);
                    continue;
                }
                // Looked up before the assignment inserts the hash. The right-hand side is
                // evaluated first, so an entry seen for the first time reaches
                // HistoryMerge::joined() as nullopt and not as an empty state.
                auto found = joined.find(record.contentHash);
                joined[record.contentHash] = HistoryMerge::joined(
                    found == joined.end() ? std::nullopt : std::optional(found->second),
                    idOf(device), record);
            }
        }
        std::vector<Shown> expected;
        for (const auto& [hash, state] : joined) {
            // Asked only after all records are joined, when both the state and the marks are
            // final. Nothing is removed on the way here, which makes this the yardstick for the
            // step-by-step merges below.
            if (HistoryMerge::isShown(state, marks))
                expected.push_back(
                    {state.content->data, state.copyCount(), state.pinned(), *state.lastCopiedAt});
        }
        std::sort(expected.begin(), expected.end(),
                  [](const Shown& x, const Shown& y) { return x.text < y.text; });

        for (int order = 0; order < 10; ++order) {
            InMemorySyncedHistory history;
            // The index of each device's next unread record; a device not looked up yet starts at
            // 0.
            std::map<char, std::size_t> next;
            // recordsOf() makes exactly one record per operation, so while left is above 0 some
            // device still has a record. ready is then never empty, and the remainder below never
            // divides by zero.
            for (std::size_t left = operations.size(); left > 0; --left) {
                std::vector<char> ready;
                for (const auto& [device, list] : records)
                    if (next[device] < list.size())
                        ready.push_back(device);
                const char device = ready[random() % ready.size()];
                // The device is random but its index only moves forward, so each journal is read
                // in its own order, as a reader would.
                HistoryMerge::apply(history, idOf(device), records.at(device)[next[device]++], {});
            }
            ASSERT_EQ(shownOf(history), expected) << "draw " << draw << ", order " << order;
        }
    }
}

TEST(MergeTest, LatestCopyGivesTheSourceAndEarliestTheFirstTime) {
    InMemorySyncedHistory history;
    const auto records = recordsOf({{'A', New, "x", 10}, {'B', New, "x", 30}, {'C', New, "x", 20}});
    // The newest copy is applied first and the oldest last. A merge that went by arrival would
    // name app-A as the source and 30 as the first time.
    for (const char device : {'B', 'C', 'A'})
        applyAll(history, device, records.at(device));
    const EntryState state = *history.entryState(hashOf("x"));
    EXPECT_EQ(state.sourceApp, "app-B");
    EXPECT_EQ(state.firstCopiedAt, 10);
    EXPECT_EQ(state.lastCopiedAt, 30);
}

// What stays behind is the memory of the delete. Without deletedAt, reading the copy made at 1
// again would bring the entry back, and without the count a later copy elsewhere would show too
// small a total.
TEST(MergeTest, RemovedEntryKeepsItsStateButNotItsContent) {
    InMemorySyncedHistory history;
    applyAll(history, 'A',
             recordsOf({{'A', New, "secret", 1}, {'A', Delete, "secret", 2}}).at('A'));
    const auto state = history.entryState(hashOf("secret"));
    ASSERT_TRUE(state);
    // The entry is still known by its hash, but the text itself must be gone, as a user who
    // deletes a secret expects.
    EXPECT_FALSE(state->content) << "the text leaves the history with the entry";
    EXPECT_EQ(state->deletedAt, 2);
    EXPECT_EQ(state->copyCount(), 1);
}

} // namespace
} // namespace snipwell::testing
