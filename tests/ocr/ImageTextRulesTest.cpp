// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/ImageTextRules.h"

#include <gtest/gtest.h>

#include <string>

using namespace snipwell;

// Checks the rules around reading text from images: which images are worth reading, which
// Tesseract languages to ask for, and how the recognised text is tidied before it is stored. The
// functions take plain numbers and strings, so no image or recogniser is needed here.
TEST(ImageTextRules, SpacesBetweenCjkCharactersAreRemovedAndOthersKept) {
    // A space goes only where both neighbours count as Chinese or Japanese. A colon takes after
    // the text before it: "纪要 : 下" closes up, while "Error : 文件" keeps both spaces.
    const struct {
        const char* name;
        std::string read;
        std::string stored;
    } cases[] = {
        {"as Tesseract reads Chinese", "会 议 纪要 : 下 周一 讨论 预算", "会议纪要:下周一讨论预算"},
        {"full-width punctuation", "你好 ， 世界 。", "你好，世界。"},
        {"kana", "コ ピ ー", "コピー"},
        {"several spaces and a tab", "剪  \t贴", "剪贴"},
        {"English words keep theirs", "Invoice total due", "Invoice total due"},
        {"between English and Chinese", "Error 文件 not found", "Error 文件 not found"},
        {"punctuation after English", "Error : 文件", "Error : 文件"},
        {"digits between Chinese", "第 3 页", "第 3 页"},
        {"Hangul keeps its word spaces", "안녕 하세요", "안녕 하세요"},
        {"an ideograph of extension B", "\xf0\xa0\x80\x80 中", "\xf0\xa0\x80\x80中"},
        {"a malformed byte passes", "\xff \xe4\xb8\xad", "\xff \xe4\xb8\xad"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(removeSpacesBetweenCjk(c.read), c.stored);
    }
}

// Lines are trimmed, blank ones dropped and the rest joined without a final newline. A form feed
// counts as white space. The line "会 议" also shows that the space rule is applied here.
TEST(ImageTextRules, StoredTextHasTrimmedNonEmptyLines) {
    EXPECT_EQ(cleanedImageText("  Invoice 42  \n\n\f\n会 议\r\n \n"), "Invoice 42\n会议");
    EXPECT_EQ(cleanedImageText(" \n\f\n\n"), "");
    EXPECT_EQ(cleanedImageText("one line"), "one line");
}

// Each side needs at least 10 pixels. 4096 x 4096 is the largest area accepted, and 4097 x 4096 is
// already too large. 16385 x 20 has few pixels but fails on its longest side. Multiplying
// 4000000000 by itself exceeds a signed 64-bit integer, so huge sides must be refused without
// relying on that product.
TEST(ImageTextRules, OnlyImagesOfAReadableSizeAreRead) {
    const struct {
        std::int64_t width;
        std::int64_t height;
        ImageSize size;
    } cases[] = {
        {1920, 1080, ImageSize::Readable}, {10, 10, ImageSize::Readable},
        {9, 400, ImageSize::TooSmall},     {400, 9, ImageSize::TooSmall},
        {0, 0, ImageSize::TooSmall},       {-5, 100, ImageSize::TooSmall},
        {4096, 4096, ImageSize::Readable}, {4097, 4096, ImageSize::TooLarge},
        {16384, 20, ImageSize::Readable},  {16385, 20, ImageSize::TooLarge},
        {5120, 2880, ImageSize::Readable}, {4000000000, 4000000000, ImageSize::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(imageSizeForReading(c.width, c.height), c.size);
    }
}

// One of the two languages being Chinese is enough, and chi_sim stays in front of eng whichever it
// is.
TEST(ImageTextRules, ChineseIsReadWhenTheProgramOrTheLocaleSpeaksIt) {
    EXPECT_EQ(imageTextLanguages(Language::Chinese, Language::English), "chi_sim+eng");
    EXPECT_EQ(imageTextLanguages(Language::English, Language::Chinese), "chi_sim+eng");
    EXPECT_EQ(imageTextLanguages(Language::English, Language::English), "eng");
}
