// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

namespace snipwell::testing {
namespace {

// Each change the store tells of, as "kind hash-prefix content" in order.
class ClipboardStoreChanges : public StoreTest {
protected:
    // The listener is hooked up before a test makes its first copy, so changes holds what the
    // store tells from the very start, in the order told.
    ClipboardStoreChanges() {
        openStore(IndexBuilding::ByCaller);
        store->onHistoryChange = [this](const HistoryChange& change) { changes.push_back(change); };
    }

    std::int64_t idOf(const std::string& preview) {
        // Looks through the newest 100 entries by preview, not content: the entry of two files is
        // found as "a.txt + 1 more".
        for (const ClipboardItem& item : store->fetchRecent(std::nullopt, 100))
            if (item.preview == preview)
                return item.id;
        // A missing entry fails the test without stopping it, and the 0 goes on to the caller's
        // next store call.
        ADD_FAILURE() << "no entry " << preview;
        return 0;
    }

    std::vector<HistoryChange> changes;
};

using Kind = HistoryChange::Kind;

TEST_F(ClipboardStoreChanges, EveryChangeMadeForTheUserIsToldWithItsEntryAndNoOther) {
    store->insertOrUpdate("alpha", "editor");
    // The half second shows that changes are stamped in milliseconds: the re-copy is expected at
    // 1'700'000'001'500.
    clock.advance(1.5);
    store->insertOrUpdate("alpha", "terminal");
    store->insertOrUpdateFile({"/home/u/a.txt", "/home/u/b.txt"}, "files");
    store->incrementCopyCount(idOf("alpha"));
    store->setPinned(idOf("alpha"), true);
    store->setPinned(idOf("alpha"), false);
    store->deleteEntry(idOf("a.txt + 1 more"));
    // Nothing changed: no entry of that id.
    store->setPinned(9999, true);
    store->deleteEntry(9999);
    store->incrementCopyCount(9999);
    // Alpha was unpinned above, so this clears it too. The deleteAll() that follows is still told,
    // although it finds nothing left to remove.
    store->deleteAllUnpinned();
    store->deleteAll();
    // A removal is told once it is final (at the next removal, or finishRemoval()), with the time
    // it was made at; one undone is never told.
    clock.advance(5);
    store->insertOrUpdate("undone", "editor");
    store->deleteEntry(idOf("undone"));
    store->undoRemoval();
    store->finishRemoval();

    struct Expected {
        Kind kind;
        std::string content;
        std::string sourceApp;
    };
    // The order is that of the telling, not of the calls: deleteAll() becomes final only when
    // "undone" is deleted, so its ClearAll comes after the NewEntry of "undone". Entries re-copied
    // from the terminal carry that app in every later change.
    const std::vector<Expected> expected = {
        {Kind::NewEntry, "alpha", "editor"},
        {Kind::Recopy, "alpha", "terminal"},
        {Kind::NewEntry, "/home/u/a.txt\n/home/u/b.txt", "files"},
        {Kind::Recopy, "alpha", "terminal"},
        {Kind::Pin, "alpha", "terminal"},
        {Kind::Unpin, "alpha", "terminal"},
        {Kind::Delete, "/home/u/a.txt\n/home/u/b.txt", "files"},
        {Kind::ClearAll, "", ""},
        {Kind::NewEntry, "undone", "editor"},
        {Kind::ClearAll, "", ""},
    };
    // Stops the test on a wrong count, since the loop and the fixed indexes below would read past
    // the end of changes.
    ASSERT_EQ(changes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].kind, expected[i].kind);
        EXPECT_EQ(changes[i].content, expected[i].content);
        EXPECT_EQ(changes[i].sourceApp, expected[i].sourceApp);
        // A ClearAll names no single entry, so its hash is left unchecked.
        if (expected[i].kind != Kind::ClearAll) {
            EXPECT_EQ(changes[i].contentHash.size(), 64U);
        }
    }
    EXPECT_EQ(changes[0].at, 1'700'000'000'000);
    EXPECT_EQ(changes[1].at, 1'700'000'001'500);
    EXPECT_EQ(changes[2].contentType, ContentType::File);
    // Both clearings share one kind, and keepPinned tells them apart: 7 is deleteAllUnpinned(), 9
    // is deleteAll().
    EXPECT_TRUE(changes[7].keepPinned);
    EXPECT_FALSE(changes[9].keepPinned);
    EXPECT_EQ(changes[9].at, changes[7].at) << "stamped when made, not when told";
    EXPECT_EQ(changes[8].at, changes[7].at + 5000);
}

TEST_F(ClipboardStoreChanges, RetentionRemovesWithoutTellingOfIt) {
    settings.setInteger("maxItemCount", 1);
    store->insertOrUpdate("old", "editor");
    store->insertOrUpdate("new", "editor");
    ASSERT_EQ(store->entryCount(), 1);
    // Two copies and nothing more: the removal of "old" by the limit would show up here as a third
    // change.
    ASSERT_EQ(changes.size(), 2U);
    EXPECT_EQ(changes[1].kind, Kind::NewEntry);
}

} // namespace
} // namespace snipwell::testing
