// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ClipboardItem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snipwell {

// The colour that names an entry's type on its card badge.
enum class CardColor { Accent, Purple, Orange, Gray };

// Symbols a card draws; the views map them to icons.
enum class CardSymbol { None, Photo, PhotoFill, Doc, DocFill, QuestionMark };

struct CardType {
    // In the interface's language of source (Chinese); the views translate it in the context
    // "CardType". A type the program does not know is named by its own words.
    std::string title;
    CardSymbol icon = CardSymbol::None;
    CardColor color = CardColor::Gray;
    bool operator==(const CardType&) const = default;
};

// Which body a card draws.
enum class CardBody { Text, Image, File };

// Whether the path's extension (after the last dot of its last component, any case) names a
// picture format.
bool isImageFile(std::string_view path);

// A file entry's paths in order, empty pieces dropped; empty for every other type.
std::vector<std::string> cardFilePaths(const ClipboardItem& item);

// The picture an image card shows: the thumbnail when set and not empty, else the content.
std::optional<std::string> cardImagePath(const ClipboardItem& item);

// For a file entry: the single path when it is exactly one picture file.
std::optional<std::string> singleImageFile(const ClipboardItem& item);

CardType cardType(const ClipboardItem& item);
CardBody cardBody(const ClipboardItem& item);

// The pixel size an image entry's preview records ("Image 40×30"); nothing for other entries
// and for a preview without a size.
struct PixelSize {
    long width = 0;
    long height = 0;
    bool operator==(const PixelSize&) const = default;
};
std::optional<PixelSize> imagePixelSize(const ClipboardItem& item);

// What a card's size fact counts: the paths of a file entry, else the content's user-perceived
// characters (the kept count when known). The views phrase it ("3 个文件", "12 个字"); image cards
// show their pixel size instead (HistoryCardView).
enum class CardSizeUnit { Characters, Files };
struct CardSize {
    CardSizeUnit unit = CardSizeUnit::Characters;
    std::size_t count = 0;
    bool operator==(const CardSize&) const = default;
};
CardSize cardSize(const ClipboardItem& item);

// The digit of the card's copy shortcut, 1 to 9, on the first nine cards (index 0 to 8);
// nothing from the tenth on.
std::optional<int> cardHintDigit(long index);

// The line of an image's text read that a search for `query` matched (ASCII letters in either
// case), for the card to show under its picture; a line longer than 60 bytes begins 24 bytes
// before the match, after an ellipsis. Nothing for other entries, a blank query, or a match in none
// of the lines (the search matched something else of the entry).
std::optional<std::string> imageTextLine(const ClipboardItem& item, std::string_view query);

// Each word's first letter in upper case and the rest in lower case ("rich text" → "Rich Text").
std::string capitalizedWords(const std::string& text);

} // namespace snipwell
