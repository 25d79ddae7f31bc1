// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/CardRules.h"

#include <gtest/gtest.h>

namespace snipwell {
namespace {

// Checks the rules that turn a clipboard entry into what its card shows, without painting one.
// Tests build their items with entry(), adjust the fields a rule reads, and compare the rule's
// answer with a fixed one, often from a table of cases. entry() keeps the given type name beside
// ContentType::Other, since the card's title for an unknown type is made from that name.
ClipboardItem entry(std::string type, std::string content, long copyCount = 1) {
    ClipboardItem item;
    item.id = 1;
    item.contentType = contentTypeFromName(type);
    if (item.contentType == ContentType::Other)
        item.unknownContentType = std::move(type);
    item.content = std::move(content);
    item.copyCount = copyCount;
    return item;
}

TEST(CardRules, AnImageCardShowsTheLineOfItsTextThatTheSearchMatched) {
    ClipboardItem image = entry("image", "/home/a/shot.png");
    image.imageText = "Build failed: cannot open config.yaml\n会议纪要:下周一讨论预算\n"
                      "A very long line of text read in the screenshot that ends with the word "
                      "zebra";
    // Its imageText does contain the query, so the empty result expected below can come only from
    // the entry not being an image.
    ClipboardItem text = entry("text", "config.yaml");
    text.imageText = "config.yaml";
    const struct {
        const char* name;
        // Holds a reference, so the items must be declared before the table and outlive the loop.
        const ClipboardItem& item;
        std::string query;
        std::optional<std::string> line;
    } cases[] = {
        {"a word of the first line", image, "CONFIG", "Build failed: cannot open config.yaml"},
        {"Chinese", image, "纪要", "会议纪要:下周一讨论预算"},
        {"spaces around the query", image, "  纪要 ", "会议纪要:下周一讨论预算"},
        {"far into a long line", image, "zebra", "\u2026that ends with the word zebra"},
        {"across two lines", image, "yaml\n会议", std::nullopt},
        {"matched elsewhere", image, "shot.png", std::nullopt},
        {"a blank query", image, " ", std::nullopt},
        {"not an image", text, "config", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(imageTextLine(c.item, c.query), c.line);
    }
    // A cut never falls inside a character.
    ClipboardItem chinese = entry("image", "/home/a/zh.png");
    // 26 characters of 3 bytes each, so a cut at a byte position that is no multiple of 3 would
    // split one.
    chinese.imageText = "这是一张截图里读出的很长的一行中文文字其中有会议纪要"; // 78 bytes
    const auto line = imageTextLine(chinese, "会议纪要");
    // Stops the test when no line is found, as the next check dereferences the optional.
    ASSERT_TRUE(line);
    // Eight characters, 24 bytes, stay before the match. The zebra case above keeps the same
    // amount: "that ends with the word " is also 24 bytes.
    EXPECT_EQ(*line, "\u2026行中文文字其中有会议纪要");
}

TEST(CardRules, ImageFileIsDecidedByTheLastExtensionInAnyCase) {
    struct Case {
        const char* path;
        bool expected;
    };
    // A name with no dot and a name ending in its dot both leave no extension to compare, so
    // neither is an image.
    const Case cases[] = {
        {"/home/a/photo.png", true},
        {"/home/a/SCAN.JPG", true},
        {"/home/a/mixed.HeIc", true},
        {"/home/a/archive.png.zip", false},
        {"/home/a/notes.txt", false},
        // The dot of a folder is not the file's extension.
        {"/home/a.png/README", false},
        {"/home/a/png", false},
        {"/home/a/trailing.", false},
        {"", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(isImageFile(path), expected) << path;
}

TEST(CardRules, TypeTableByContentTypeAndSingleImageFile) {
    struct Case {
        ClipboardItem item;
        CardType expected;
    };
    // A file entry gets the picture badge only when it names a single image; two PNG paths give
    // the ordinary file badge. An unknown type's title has its words capitalised and the rest
    // lowered, so "URL" becomes "Url".
    const Case cases[] = {
        {entry("text", "hello"), {"文本", CardSymbol::None, CardColor::Accent}},
        {entry("image", "/d/images/abc.png"), {"图片", CardSymbol::PhotoFill, CardColor::Purple}},
        {entry("file", "/home/a/SHOT.PNG"), {"图片文件", CardSymbol::PhotoFill, CardColor::Purple}},
        {entry("file", "/home/a/one.png\n/home/a/two.png"),
         {"文件", CardSymbol::DocFill, CardColor::Orange}},
        {entry("file", "/home/a/report.pdf"), {"文件", CardSymbol::DocFill, CardColor::Orange}},
        {entry("rich text", "x"), {"Rich Text", CardSymbol::QuestionMark, CardColor::Gray}},
        {entry("URL", "x"), {"Url", CardSymbol::QuestionMark, CardColor::Gray}},
        // The comparison is case-sensitive: "Text" is not "text".
        {entry("Text", "x"), {"Text", CardSymbol::QuestionMark, CardColor::Gray}},
    };
    // The unknown type name is empty for the known types, so the content is printed as well to
    // tell which case failed.
    for (const auto& [item, expected] : cases) {
        EXPECT_EQ(cardType(item), expected) << item.unknownContentType << " " << item.content;
    }
    // An unknown type still gets a body: its content is drawn as text.
    EXPECT_EQ(cardBody(entry("rich text", "x")), CardBody::Text);
    EXPECT_EQ(cardBody(entry("file", "/a")), CardBody::File);
    EXPECT_EQ(cardBody(entry("image", "/a")), CardBody::Image);
}

// The expected six are c, a, f, the accented e, the space and the family, whose three people are
// tied by zero-width joiners.
TEST(CardRules, FooterCountsFilesForFileEntriesAndCharactersOtherwise) {
    using Unit = CardSizeUnit;
    // "é" as e + combining accent and a family emoji are one character each.
    EXPECT_EQ(cardSize(entry("text", "cafe\xcc\x81 \xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91"
                                     "\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7")),
              (CardSize{Unit::Characters, 6}));
    EXPECT_EQ(cardSize(entry("text", "")), (CardSize{Unit::Characters, 0}));
    // A listed long text holds only its first part; the kept count is that of the whole.
    ClipboardItem longText = entry("text", "the first part");
    // The text held has only 14 characters, so counting it could not give this number.
    longText.characterCount = 200'000'000;
    longText.hasFullContent = false;
    EXPECT_EQ(cardSize(longText), (CardSize{Unit::Characters, 200'000'000}));
    // Empty pieces between line feeds are not files.
    EXPECT_EQ(cardSize(entry("file", "/a/one\n\n/a/two\n")), (CardSize{Unit::Files, 2}));
}

TEST(CardRules, AnImageEntryHasThePixelSizeItsPreviewRecords) {
    struct Case {
        const char* type;
        const char* preview;
        std::optional<PixelSize> expected;
    };
    // A size needs the multiplication sign, not the letter x, and a positive number on both sides
    // of it.
    const Case cases[] = {
        {"image", "Image 40\u00D730", PixelSize{40, 30}},
        {"image", "Image 8000\u00D76000", PixelSize{8000, 6000}},
        // An image that could not be measured, and previews of other shapes.
        {"image", "Image", std::nullopt},
        {"image", "Image 0\u00D730", std::nullopt},
        {"image", "Image 40x30", std::nullopt},
        {"image", "Image 40\u00D7", std::nullopt},
        {"image", "Image -4\u00D730", std::nullopt},
        {"text", "Image 40\u00D730", std::nullopt},
    };
    for (const auto& c : cases) {
        // The content is the same image path in all cases, so the differing answers come from the
        // type and the preview alone.
        ClipboardItem item = entry(c.type, "/d/images/ab.png");
        item.preview = c.preview;
        EXPECT_EQ(imagePixelSize(item), c.expected) << c.type << " " << c.preview;
    }
}

TEST(CardRules, HintOnTheFirstNineCardsOnly) {
    EXPECT_EQ(cardHintDigit(0), 1);
    EXPECT_EQ(cardHintDigit(8), 9);
    EXPECT_EQ(cardHintDigit(9), std::nullopt);
    EXPECT_EQ(cardHintDigit(99), std::nullopt);
    // A negative index must be refused too: adding one to -1 would otherwise give the digit 0.
    EXPECT_EQ(cardHintDigit(-1), std::nullopt);
}

TEST(CardRules, ImagePathPrefersAThumbnailThatIsSetAndNotEmpty) {
    ClipboardItem item = entry("image", "/d/images/h.png");
    EXPECT_EQ(cardImagePath(item), "/d/images/h.png");
    // A thumbnail path that is set but empty counts as none, so the entry's own picture is used.
    item.thumbnailPath = "";
    EXPECT_EQ(cardImagePath(item), "/d/images/h.png");
    item.thumbnailPath = "/d/thumbnails/h.png";
    EXPECT_EQ(cardImagePath(item), "/d/thumbnails/h.png");
    EXPECT_EQ(cardImagePath(entry("image", "")), std::nullopt);
}

} // namespace
} // namespace snipwell
