// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include <map>
#include <string>
#include <utility>

namespace snipwell::testing {

namespace {

using Previews = std::vector<std::string>;

} // namespace

// Captures texts at set times and checks what fetchRecent() lists, comparing mostly previews,
// newest first. The store is not opened by the fixture, so each test calls openStore() before it
// captures or searches. The clock moves only when a test moves it, which makes the order of the
// entries exact.
class ClipboardStoreFetch : public StoreTest {
protected:
    // Captures each text one second after the one before, so that the last is the newest.
    void captureInOrder(const std::vector<std::pair<std::string, std::string>>& textsAndApps) {
        // The clock moves before each capture, so after clock.set(1000) the first text is stamped
        // 1001 and the next 1002.
        for (const auto& [text, app] : textsAndApps) {
            clock.advance(1);
            store->insertOrUpdate(text, app);
        }
    }

    // No query asks for the plain recent list, a string for a search. Both stop at 100 entries,
    // more than any test using this helper stores.
    Previews search(const std::optional<std::string>& query) {
        return previewsOf(store->fetchRecent(query, 100));
    }
};

TEST_F(ClipboardStoreFetch, AnEmptyHistoryListsNothingInEitherMode) {
    openStore();
    EXPECT_TRUE(search(std::nullopt).empty());
    EXPECT_TRUE(search("anything").empty());
}

TEST_F(ClipboardStoreFetch, RecentModeReturnsTheNewestUpToTheLimit) {
    openStore();
    // With 150 entries numbered from 0, the newest 100 run from 149 down to 50.
    for (int i = 0; i < 150; ++i) {
        clock.advance(1);
        store->insertOrUpdate("entry " + std::to_string(i), "App");
    }
    const auto items = store->fetchRecent(std::nullopt, 100);
    ASSERT_EQ(items.size(), 100u);
    EXPECT_EQ(items.front().content, "entry 149");
    EXPECT_EQ(items.back().content, "entry 50");
    // The comparison can be strict because the captures lie a whole second apart; entries sharing
    // a second would have equal times.
    for (std::size_t i = 1; i < items.size(); ++i)
        EXPECT_GT(items[i - 1].lastCopiedAt, items[i].lastCopiedAt);
    EXPECT_EQ(store->fetchRecent(std::nullopt, 3).size(), 3u);
}

TEST_F(ClipboardStoreFetch, SearchMatchesContentPreviewSourceAndTypeByLike) {
    openStore();
    captureInOrder({{"Hello World", "Terminal"},
                    {"hello there", "Editor"},
                    {"say hello_x", "Editor"},
                    {"100% sure", "Notes"},
                    {"\xc3\x89t\xc3\xa9", "Notes"}, // "Été"
                    {"two\nlines", "Notes"},
                    {" leading", "Mail"}});
    // The clock is not advanced here, so the file shares its second with " leading". No case below
    // finds both, so their order is not tested.
    store->insertOrUpdateFile({"/home/me/plan.pdf"}, "Files");
    struct Case {
        std::optional<std::string> query;
        Previews found;
    };
    // Results are listed newest first, the reverse of the capture order above. "terminal" is found
    // through the source app alone, and "text" through the stored type alone, which is why it
    // brings every entry but the file.
    const Case cases[] = {
        {"HELLO", {"say hello_x", "hello there", "Hello World"}},
        {"hello", {"say hello_x", "hello there", "Hello World"}},
        {"terminal", {"Hello World"}},
        {"plan", {"plan.pdf"}},
        {"file", {"plan.pdf"}},
        {"text",
         {" leading", "two lines", "\xc3\x89t\xc3\xa9", "100% sure", "say hello_x", "hello there",
          "Hello World"}},
        // LIKE folds ASCII letters only.
        {"\xc3\x89t\xc3\xa9", {"\xc3\x89t\xc3\xa9"}},
        {"\xc3\xa9t\xc3\xa9", {}},
        // Wildcards keep their meaning: "%" any run, "_" any one character.
        {"W%d", {"Hello World"}},
        {"lo_t", {"hello there"}},
        {"0% s", {"100% sure"}},
        // The pattern keeps the untrimmed text.
        {" lead", {" leading"}},
        {"o W", {"Hello World"}},
        // A line break is searched for, not taken as blank; the preview shows it as a space.
        {"\n", {"two lines"}},
        {"two lines", {"two lines"}},
        {"llo there", {"hello there"}},
        {"missing", {}},
    };
    for (const auto& c : cases) {
        // Prints the query in escaped form, as some hold line breaks or bytes outside ASCII.
        SCOPED_TRACE(::testing::PrintToString(c.query));
        EXPECT_EQ(search(c.query), c.found);
    }
}

TEST_F(ClipboardStoreFetch, BlankQueriesListLikeNoQuery) {
    openStore();
    captureInOrder({{"first", "A"}, {"second", "B"}});
    const Previews all = search(std::nullopt);
    EXPECT_EQ(all, (Previews{"second", "first"}));
    // Spaces, a tab and the three-byte blank outside ASCII must all give the full list, not a
    // search for that character.
    for (const std::string query : {"", "   ", "\t", "\xe3\x80\x80"})
        EXPECT_EQ(search(query), all) << ::testing::PrintToString(query);
}

TEST_F(ClipboardStoreFetch, CopyBackMovesTheEntryToTheFront) {
    openStore();
    clock.set(1000);
    captureInOrder({{"oldest", "A"}, {"middle", "A"}, {"newest", "A"}});
    const auto before = store->fetchRecent(std::nullopt, 100);
    // Kept as a copy from before the change, to compare the count and the first copy time with
    // afterwards.
    const ClipboardItem oldest = before.back();
    // The fraction shows that times are cut to whole seconds, not rounded: 5000.7 is read back as
    // 5000.
    clock.set(5000.7);
    LogCapture logs;
    store->incrementCopyCount(oldest.id);
    // No entry has this id. The call must log nothing and leave the order and counts as the call
    // before it made them.
    store->incrementCopyCount(oldest.id + 1000);
    EXPECT_TRUE(logs.lines().empty());
    const auto after = store->fetchRecent(std::nullopt, 100);
    EXPECT_EQ(previewsOf(after), (Previews{"oldest", "newest", "middle"}));
    EXPECT_EQ(after.front().copyCount, oldest.copyCount + 1);
    EXPECT_EQ(secondsOf(after.front().lastCopiedAt), 5000);
    EXPECT_EQ(after.front().firstCopiedAt, oldest.firstCopiedAt);
}

// Times are whole seconds: what was copied last within a second still lists first, in the
// history and in every search, whether it was a copy back, a re-copy or a new copy.
TEST_F(ClipboardStoreFetch, TheLastCopyWithinASecondListsFirst) {
    openStore();
    clock.set(1000);
    captureInOrder({{"alpha one", "A"}, {"alpha two", "A"}});
    // The back of the list is the oldest entry, "alpha one", whose id is needed for the copy back.
    const std::int64_t first = store->fetchRecent(std::nullopt, 100).back().id;
    // "alpha two" was stamped 1002. The steps of 0.2 lead to 1002.2, 1002.4 and 1002.6, so all
    // three entries end up with the stored time 1002 and time alone cannot order them.
    clock.advance(0.2);
    store->insertOrUpdate("alpha three", "A");
    clock.advance(0.2);
    store->incrementCopyCount(first);
    // The three queries take different ways to the same order: the plain list, a search long
    // enough for a trigram index, and one of two characters, which is too short for it.
    for (const std::optional<std::string>& query :
         {std::optional<std::string>(), {"alpha"}, {"al"}})
        EXPECT_EQ(search(query), (Previews{"alpha one", "alpha three", "alpha two"}));
    clock.advance(0.2);
    // A re-copy of a known text from another app moves its entry instead of adding one: the list
    // still has three.
    store->insertOrUpdate("alpha two", "B");
    for (const std::optional<std::string>& query :
         {std::optional<std::string>(), {"alpha"}, {"al"}})
        EXPECT_EQ(search(query), (Previews{"alpha two", "alpha one", "alpha three"}));
}

TEST_F(ClipboardStoreFetch, AFailedCopyBackIsLoggedAndChangesNothing) {
    openStore();
    captureInOrder({{"entry", "A"}});
    const auto before = store->fetchRecent(std::nullopt, 100);
    // Set up only after the capture, so that the entry exists and just the copy back fails.
    refuse("UPDATE");
    LogCapture logs;
    store->incrementCopyCount(before.front().id);
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{
                                "[ClipboardStore] ERROR: incrementCopyCount failed: refused"}));
    // Whole items are compared, not previews, so a changed count or time would show as well.
    EXPECT_EQ(store->fetchRecent(std::nullopt, 100), before);
}

TEST_F(ClipboardStoreFetch, EachStoredTypeIsReadIntoItsKindAndAnUnknownOneKeepsItsName) {
    openStore();
    captureInOrder({{"plain", "A"}});
    store->insertOrUpdateFile({"/a/plan.pdf"}, "B");
    // Written by SQL, past the store, to get type names its own captures here do not give. Both
    // rows have time 0 and list last, well within the limit of 100.
    execute("INSERT INTO clipboard_items (content, content_hash, preview, content_type, "
            "first_copied_at, last_copied_at) VALUES ('x', 'h1', 'link', 'url', 0, 0), "
            "('y', 'h2', 'upper', 'Text', 0, 0)");
    // Keyed by preview, so the checks do not depend on the order of the list.
    std::map<std::string, std::pair<ContentType, std::string>> kinds;
    for (const ClipboardItem& item : store->fetchRecent(std::nullopt, 100))
        kinds[item.preview] = {item.contentType, item.unknownContentType};
    using Kind = std::pair<ContentType, std::string>;
    EXPECT_EQ(kinds["plain"], Kind(ContentType::Text, ""));
    EXPECT_EQ(kinds["plan.pdf"], Kind(ContentType::File, ""));
    EXPECT_EQ(kinds["link"], Kind(ContentType::Other, "url"));
    // Type names are matched by exact case: "Text" is not the known "text", so it becomes Other
    // and keeps its spelling.
    EXPECT_EQ(kinds["upper"], Kind(ContentType::Other, "Text"));
}

} // namespace snipwell::testing
