// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include "store/HistoryQueries.h"

#include <string>

namespace snipwell::testing {

using ClipboardStoreLongText = StoreTest;

// A listing holds the first part of a long text, cut between characters, and the count of the
// whole, which was taken once at capture.
TEST_F(ClipboardStoreLongText, AListingLoadsTheFirstPartAndTheCountOfTheWhole) {
    openStore();
    // Three-byte characters, so that the cut falls inside one unless it is moved.
    std::string longText;
    while (longText.size() <= listedContentBytes + 10)
        longText += "会议x";
    store->insertOrUpdate(longText, "Editor");
    store->insertOrUpdate("short", "Editor");

    const auto items = store->fetchRecent(std::nullopt, 100);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].hasFullContent);
    EXPECT_EQ(items[0].content, "short");
    EXPECT_EQ(items[0].characterCount, std::optional<std::size_t>(5));
    const ClipboardItem& listed = items[1];
    EXPECT_FALSE(listed.hasFullContent);
    EXPECT_LE(listed.content.size(), listedContentBytes);
    EXPECT_GT(listed.content.size(), listedContentBytes - 3);
    EXPECT_EQ(longText.compare(0, listed.content.size(), listed.content), 0);
    EXPECT_EQ(listed.content.size() % 7, 0u) << "cut inside a character";
    EXPECT_EQ(listed.characterCount, std::optional<std::size_t>(longText.size() / 7 * 3));
    EXPECT_EQ(scalar("SELECT character_count FROM clipboard_items WHERE id = " +
                     std::to_string(listed.id)),
              std::to_string(longText.size() / 7 * 3));

    EXPECT_EQ(store->fullContent(listed.id), longText);
    EXPECT_EQ(store->fullContent(9999), std::nullopt);
    // A search lists the same first part.
    const auto found = store->fetchRecent("x会议", 100);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].content, listed.content);
}

} // namespace snipwell::testing
