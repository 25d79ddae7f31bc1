// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ClipboardItem.h"

#include <QRectF>
#include <QStringList>

#include <limits>
#include <optional>

class QPainter;

namespace snipwell {

class CardPictures;

// Draws one history entry as a fixed-size card: a header with the type badge and the source
// application, a body chosen by the content type (text, picture or placeholder) and a footer
// with the time, size, copy count and keyboard hint. It holds no state and handles no input.
struct HistoryCardView {
    const ClipboardItem& item;
    bool isSelected = false;
    long index = 0;
    double cardWidth = 320;
    double cardHeight = 320;
    double headerH = 44;
    double footerH = 46;

    // Whether a text holds the whole entry or only its first part.
    enum class TextEnd { Whole, Continues };
    // What a pick of the card does: copies it, or copies and pastes it into the window before.
    enum class PickAction { Copy, Paste };
    PickAction pickAction = PickAction::Copy;
    // The search the card was found by: an image whose text it matched shows that line.
    std::string searchText = {};

    // The lines a text body draws in `width`: at most fifteen, and no more than fit in
    // `height`; the last ends in an ellipsis when the text goes on.
    static QStringList textBodyLines(const std::string& content, double width,
                                     double height = std::numeric_limits<double>::infinity(),
                                     TextEnd end = TextEnd::Whole);

    // The texts a card shows, in the program's language: the badge title; the size fact (the
    // pixel size of an image, or its file size when the preview has none; else the count of
    // files or characters: "3 个文件", "12 个字"); the copy count ("5 次复制"); the hint of the
    // first nine cards ("Ctrl + 1 直接复制", or "Ctrl + 1 直接粘贴" when a pick pastes).
    static QString badgeTitle(const ClipboardItem& item);
    // The preview a placeholder shows: the stored "Image 720×480" and "a.txt + 2 more" (kept
    // as they are, for the search) in the program's language.
    static QString shownPreview(const ClipboardItem& item);
    static QString sizeText(const ClipboardItem& item);
    static QString copyCountText(const ClipboardItem& item);
    static std::optional<QString> hintText(long index, PickAction action = PickAction::Copy);

    // Paints the card with its top-left corner at `origin`; `now` dates the relative time.
    void paint(QPainter& painter, QPointF origin, TimePoint now, CardPictures& pictures) const;

private:
    static QString countText(const ClipboardItem& item);
    void paintOutline(QPainter& painter, const QRectF& card) const;
    void paintHeader(QPainter& painter, const QRectF& band) const;
    void paintBody(QPainter& painter, const QRectF& band, CardPictures& pictures) const;
    void paintImageTextLine(QPainter& painter, const QRectF& band) const;
    void paintTextBody(QPainter& painter, const QRectF& band) const;
    void paintFooter(QPainter& painter, const QRectF& band, TimePoint now) const;
};

} // namespace snipwell
