// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryCardView.h"

#include "Utils/Graphemes.h"
#include "history/CardPictures.h"
#include "history/CardRules.h"
#include "history/HistoryIcons.h"
#include "history/HistoryStyle.h"
#include "history/RelativeTime.h"
#include "store/EntryPreviews.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPixmapCache>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace snipwell {

namespace {

// Draws one history entry as a card and builds the texts on it. paint() puts down a shadow and a
// rounded background, fills a header, a body and a footer band from top to bottom, and draws the
// outline last. The functions of CardRules choose the badge, the kind of body, the counts and the
// hint digit, and this code turns them into translated text and pixels. What is kept between draws
// lies outside the card: shadows in QPixmapCache and pictures in the CardPictures passed to
// paint().
constexpr double cornerRadius = 14;
constexpr double inset = 14;
constexpr int maxTextLines = 15;
constexpr double extraLineSpacing = 2;
// Enough text for fifteen wrapped lines; the rest is never drawn.
constexpr std::size_t textBodyCharacters = 3000;
constexpr int placeholderSymbolSize = 30;

// The switch has no default, so a compiler that warns about unhandled enum values points out a new
// CardSymbol here. None also ends in the question mark, but paintHeader() asks for a symbol only
// when there is one.
HistorySymbol symbolOf(CardSymbol symbol) {
    switch (symbol) {
    case CardSymbol::Photo:
        return HistorySymbol::Photo;
    case CardSymbol::PhotoFill:
        return HistorySymbol::PhotoFill;
    case CardSymbol::Doc:
        return HistorySymbol::Doc;
    case CardSymbol::DocFill:
        return HistorySymbol::DocFill;
    case CardSymbol::QuestionMark:
    case CardSymbol::None:
        break;
    }
    return HistorySymbol::QuestionMark;
}

// Room around the card in the shadow's pixmap. The widest ring reaches 1.5 beyond the sides and
// 2.5 below, so 4 cuts nothing off. CardShelf::paintEvent() widens its test by the same 4 and has
// to change with it.
constexpr int shadowMargin = 4;

// A soft black shadow, 7 % at its darkest, a little below the card's outline. Drawn once per
// size, since blending it afresh for every card is the most expensive part of a frame.
QPixmap cardShadow(QSizeF size, qreal ratio) {
    // The pixel ratio belongs to the key because the same card needs a pixmap of another
    // resolution on a screen with another scale.
    const QString key = QStringLiteral("snipwell-card-shadow-%1x%2@%3")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio);
    QPixmap shadow;
    if (QPixmapCache::find(key, &shadow))
        return shadow;
    const QSizeF full = size + QSizeF(2 * shadowMargin, 2 * shadowMargin);
    shadow = QPixmap((full * ratio).toSize());
    // Set before the painter is opened, so that the drawing below is in the card's logical units
    // rather than in device pixels.
    shadow.setDevicePixelRatio(ratio);
    shadow.fill(Qt::transparent);
    QPainter painter(&shadow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF card(QPointF(shadowMargin, shadowMargin), size);
    // Three outlines of growing size lie over each other, each black at 6 of 255. Where all three
    // overlap they add up to about 7 %, and towards the edge only two and then one remain, which
    // makes the soft fade. The 1 added to top and bottom moves them down.
    for (int ring = 3; ring >= 1; --ring) {
        painter.setBrush(QColor(0, 0, 0, 6));
        painter.drawRoundedRect(
            card.adjusted(-ring / 2.0, 1 - ring / 2.0, ring / 2.0, 1 + ring / 2.0),
            cornerRadius + ring / 2.0, cornerRadius + ring / 2.0);
    }
    // The painter has to finish before the pixmap is handed on, since copying a pixmap that is
    // still being painted makes a full copy instead of sharing it.
    painter.end();
    QPixmapCache::insert(key, shadow);
    return shadow;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A symbol above a text, centred in the band below its top 12.
void paintPlaceholder(QPainter& painter, const QRectF& band, HistorySymbol symbol,
                      const QColor& symbolColor, const QString& text, const QFont& font,
                      const QColor& textColor, int maxLines) {
    const QRectF area = band.adjusted(inset, 12, -inset, 0);
    const QFontMetricsF metrics(font);
    QRectF textBounds = metrics.boundingRect(area, Qt::AlignHCenter | Qt::TextWordWrap, text);
    // A maxLines of 0 means no limit. With a limit the height is capped to that many lines, and
    // drawText() clips what lies below the rectangle, so further lines are cut without an
    // ellipsis.
    if (maxLines > 0)
        textBounds.setHeight(std::min(textBounds.height(), metrics.lineSpacing() * maxLines));
    // Symbol, a gap of 6 and the text are centred as one block, so a longer text moves the symbol
    // up.
    const double height = placeholderSymbolSize + 6 + textBounds.height();
    const double top = area.top() + (area.height() - height) / 2;
    const QPixmap icon = tintedSymbol(symbol, placeholderSymbolSize, symbolColor,
                                      painter.device()->devicePixelRatioF());
    painter.drawPixmap(QPointF(area.center().x() - placeholderSymbolSize / 2.0, top), icon);
    painter.setFont(font);
    painter.setPen(textColor);
    const QRectF textRect(area.left(), top + placeholderSymbolSize + 6, area.width(),
                          textBounds.height());
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

} // namespace

void HistoryCardView::paint(QPainter& painter, QPointF origin, TimePoint now,
                            CardPictures& pictures) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(origin, QSizeF(cardWidth, cardHeight));
    // The pixmap is larger than the card by the margin on each side, so it starts that much
    // further up and left.
    painter.drawPixmap(card.topLeft() - QPointF(shadowMargin, shadowMargin),
                       cardShadow(card.size(), painter.device()->devicePixelRatioF()));
    // The rounded corners lie in the header and footer, whose contents keep clear of them,
    // so a rounded background does without a clip path (which would be slow to paint).
    painter.setPen(Qt::NoPen);
    painter.setBrush(HistoryStyle::cardBackground());
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);

    const QRectF header(card.left(), card.top(), cardWidth, headerH);
    // The body takes the height that the header and footer leave, so a lower card loses body only.
    const QRectF body(card.left(), header.bottom(), cardWidth, cardHeight - headerH - footerH);
    const QRectF footer(card.left(), body.bottom(), cardWidth, footerH);
    paintHeader(painter, header);
    paintBody(painter, body, pictures);
    paintFooter(painter, footer, now);
    // The outline comes after the bands because a picture fills the body's full width and would
    // cover the outline's sides.
    paintOutline(painter, card);
    painter.restore();
}

void HistoryCardView::paintOutline(QPainter& painter, const QRectF& card) const {
    const double width = isSelected ? 3 : 1;
    const QColor color = isSelected ? HistoryStyle::selectionRing()
                                    : HistoryStyle::withOpacity(QColor(0x8E, 0x8E, 0x93), 0.2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width));
    // Drawn inside the edge: the pen's centre line runs half its width in.
    const QRectF inner = card.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    // The radius shrinks by the same half width, from 14 to 12.5 when selected and to 13.5
    // otherwise, so the line's outer edge follows the card's corner.
    painter.drawRoundedRect(inner, cornerRadius - width / 2, cornerRadius - width / 2);
}

void HistoryCardView::paintHeader(QPainter& painter, const QRectF& band) const {
    const CardType type = cardType(item);
    const QFont titleFont = HistoryStyle::systemFont(12, QFont::DemiBold);
    const QFontMetricsF titleMetrics(titleFont);
    const QString title = badgeTitle(item);
    const bool hasIcon = type.icon != CardSymbol::None;
    constexpr int iconSize = 11;
    const double contentWidth =
        (hasIcon ? iconSize + 4 : 0) + titleMetrics.horizontalAdvance(title);
    // The 8 is 4 above and below the text, and the 20 in the next statement is 10 at either end.
    // Half the height as corner radius rounds the ends into full half circles.
    const double badgeHeight = titleMetrics.height() + 8;
    const QRectF badge(band.left() + inset, band.center().y() - badgeHeight / 2, contentWidth + 20,
                       badgeHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(HistoryStyle::named(type.color));
    painter.drawRoundedRect(badge, badgeHeight / 2, badgeHeight / 2);

    double x = badge.left() + 10;
    if (hasIcon) {
        painter.drawPixmap(QPointF(x, badge.center().y() - iconSize / 2.0),
                           tintedSymbol(symbolOf(type.icon), iconSize, Qt::white,
                                        painter.device()->devicePixelRatioF()));
        x += iconSize + 4;
    }
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(x, badge.top(), badge.right() - 10 - x, badge.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title);

    // From here on, left marks where free space begins; the pin moves it on, and the source name
    // gets what remains.
    double left = badge.right() + 8;
    if (item.pinned) {
        // A pin: a round head on a short needle, beside the badge, in the text's colour, which
        // stands out from the card whatever the badge's colour.
        const QPointF head(left + 5, band.center().y() - 2);
        painter.setPen(QPen(HistoryStyle::pinMark(), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(head, head + QPointF(0, 9));
        painter.setPen(Qt::NoPen);
        painter.setBrush(HistoryStyle::pinMark());
        painter.drawEllipse(head, 4.5, 4.5);
        // The head covers 0.5 to 9.5 of these 16, which leaves 6.5 before the source name.
        left += 16;
    }
    if (item.sourceApp.empty())
        return;
    const QFont sourceFont = HistoryStyle::systemFont(11, QFont::Medium);
    const double width = band.right() - inset - left;
    // A long badge title can use up the whole band, and the source name is then left out.
    if (width <= 0)
        return;
    const QString source =
        QFontMetricsF(sourceFont).elidedText(qs(item.sourceApp), Qt::ElideRight, width);
    painter.setFont(sourceFont);
    painter.setPen(HistoryStyle::secondary());
    painter.drawText(QRectF(left, band.top(), width, band.height()),
                     Qt::AlignRight | Qt::AlignVCenter, source);
}

void HistoryCardView::paintBody(QPainter& painter, const QRectF& band,
                                CardPictures& pictures) const {
    // The clip set next must end with the body, or the footer and the outline would be cut off by
    // it.
    painter.save();
    painter.setClipRect(band, Qt::IntersectClip);
    const CardBody body = cardBody(item);
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSize bandSize = band.size().toSize();
    if (body == CardBody::Text) {
        paintTextBody(painter, band);
    } else if (body == CardBody::Image) {
        const auto path = cardImagePath(item);
        // The placeholder stands in both when the entry names no picture and when cover() cannot
        // supply one.
        if (const auto picture = path ? pictures.cover(*path, bandSize, ratio) : std::nullopt)
            painter.drawPixmap(band.topLeft(), *picture);
        else
            paintPlaceholder(painter, band, HistorySymbol::Photo,
                             HistoryStyle::withOpacity(HistoryStyle::named(CardColor::Purple), 0.5),
                             shownPreview(item), HistoryStyle::systemFont(12),
                             HistoryStyle::secondary(), 0);
        // Drawn after either branch, so the matched line also shows over the placeholder.
        paintImageTextLine(painter, band);
    } else {
        // Only an entry that is exactly one picture file shows that picture; several files, or one
        // of another kind, get the symbol and the name.
        const auto path = singleImageFile(item);
        if (const auto picture = path ? pictures.cover(*path, bandSize, ratio) : std::nullopt)
            painter.drawPixmap(band.topLeft(), *picture);
        else
            paintPlaceholder(painter, band, HistorySymbol::Doc,
                             HistoryStyle::withOpacity(HistoryStyle::named(CardColor::Orange), 0.7),
                             shownPreview(item), HistoryStyle::systemFont(13, QFont::Medium),
                             HistoryStyle::withOpacity(HistoryStyle::primary(), 0.85), 2);
    }
    painter.restore();
}

// Under the picture, on a band of the card's colour: the line of the text read that the search
// matched.
void HistoryCardView::paintImageTextLine(QPainter& painter, const QRectF& band) const {
    const auto line = imageTextLine(item, searchText);
    if (!line)
        return;
    const QFont font = HistoryStyle::systemFont(12);
    const double height = QFontMetricsF(font).height() + 8;
    const QRectF strip(band.left(), band.bottom() - height, band.width(), height);
    painter.fillRect(strip, HistoryStyle::withOpacity(HistoryStyle::cardBackground(), 0.92));
    painter.setFont(font);
    painter.setPen(HistoryStyle::primary());
    const QRectF area = strip.adjusted(inset, 0, -inset, 0);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(QString::fromStdString(*line), Qt::ElideRight,
                                                    area.width()));
}

QStringList HistoryCardView::textBodyLines(const std::string& content, double width, double height,
                                           TextEnd end) {
    const QFont font = HistoryStyle::monospacedFont(12);
    // The extra spacing lies between lines and not after the last, so the count below adds it to
    // the height once. With a line spacing of 16 the pitch is 18, and a height of 160 gives 162 /
    // 18 = 9 lines, where 160 / 18 would give only 8. At least one line is kept however low the
    // body is.
    const double pitch = QFontMetricsF(font).lineSpacing() + extraLineSpacing;
    // A body lower than fifteen lines ends in the ellipsis on its last whole line instead of
    // cutting the text off without a sign that it goes on.
    const int maxLines = static_cast<int>(
        std::clamp(std::floor((height + extraLineSpacing) / pitch), 1.0, double(maxTextLines)));
    // Laying out a very long text for each draw would be slow, so it is cut first, between
    // user-perceived characters and not inside one. The comparison of sizes further down notices
    // the cut.
    const std::string shown = graphemePrefix(content, textBodyCharacters);
    QString text = QString::fromStdString(shown);
    // QTextLayout lays out a single paragraph and does not break at a newline character; the line
    // separator makes it start a new line there.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    // One line more than is drawn tells whether the text goes on.
    while (lines.size() <= maxLines) {
        // An invalid line means the text is used up, which ends the loop before the limit.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the line's length is read, because it decides where the
        // line breaks.
        line.setLineWidth(width);
        QString piece = text.mid(line.textStart(), line.textLength());
        // A separator that ended the line is part of its text and is not meant to be drawn.
        piece.remove(QChar::LineSeparator);
        lines.append(piece);
    }
    layout.endLayout();
    // The text goes on if the layout produced the spare line, if the prefix was cut, or if the
    // caller holds only the first part. This is settled before the spare line is removed, since
    // the removal hides the first case.
    const bool truncated =
        lines.size() > maxLines || shown.size() < content.size() || end == TextEnd::Continues;
    if (lines.size() > maxLines)
        lines.removeLast();
    if (truncated && !lines.isEmpty()) {
        // The last line keeps its own text, cut to leave room for the ellipsis.
        QString last = lines.takeLast();
        // Spaces left at the wrap are dropped so that the ellipsis follows the last word directly.
        while (last.endsWith(QLatin1Char(' ')))
            last.chop(1);
        // If the line and its ellipsis fit, they stay as they are; otherwise elidedText() shortens
        // the line and puts its own ellipsis at the cut.
        lines.append(QFontMetricsF(font).elidedText(last + QChar(0x2026), Qt::ElideRight, width));
    }
    return lines;
}

void HistoryCardView::paintTextBody(QPainter& painter, const QRectF& band) const {
    const QRectF area = band.adjusted(inset, 8, -inset, -8);
    const QFont font = HistoryStyle::monospacedFont(12);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(HistoryStyle::withOpacity(HistoryStyle::primary(), 0.85));
    // drawText() with a point takes the baseline, so the first line starts one ascent below the
    // top.
    double baseline = area.top() + metrics.ascent();
    // A listing with only the first part of a text ends in an ellipsis even when that part fits
    // the card.
    const TextEnd end = item.hasFullContent ? TextEnd::Whole : TextEnd::Continues;
    for (const QString& line : textBodyLines(item.content, area.width(), area.height(), end)) {
        painter.drawText(QPointF(area.left(), baseline), line);
        // The same step as the pitch in textBodyLines(), which counted the lines with it; the font
        // has to match as well, or the lines would overrun the area.
        baseline += metrics.lineSpacing() + extraLineSpacing;
    }
}

QString HistoryCardView::badgeTitle(const ClipboardItem& item) {
    // A type the program does not know has no translation and shows as it is named.
    return QCoreApplication::translate("CardType", cardType(item).title.c_str());
}

QString HistoryCardView::shownPreview(const ClipboardItem& item) {
    if (item.contentType == ContentType::Image) {
        // A recorded size gives a translated text with the numbers; a preview that is just the
        // word Image gives the translated type name; anything else falls through to the stored
        // preview.
        if (const auto size = imagePixelSize(item))
            return QCoreApplication::translate("HistoryCardView", "图片 %1×%2")
                .arg(size->width)
                .arg(size->height);
        if (item.preview == "Image")
            return badgeTitle(item);
    } else if (item.contentType == ContentType::File) {
        const auto paths = cardFilePaths(item);
        // The first file's name stands for the rest: three paths show the first name and a count
        // of 2. A single path shows the stored preview.
        if (paths.size() > 1)
            return QCoreApplication::translate("HistoryCardView", "%1 及另外 %2 个")
                .arg(qs(lastPathComponent(paths.front())))
                .arg(paths.size() - 1);
    }
    return qs(item.preview);
}

QString HistoryCardView::sizeText(const ClipboardItem& item) {
    if (item.contentType != ContentType::Image)
        return countText(item);
    // The recorded pixel size comes first and needs no disk access. Without it the size of the
    // file named by the content is read, and if that fails the text is empty, which paintFooter()
    // handles.
    if (const auto size = imagePixelSize(item))
        return QCoreApplication::translate("HistoryCardView", "%1×%2 像素")
            .arg(size->width)
            .arg(size->height);
    std::error_code error;
    const auto bytes = std::filesystem::file_size(item.content, error);
    if (error)
        return {};
    return QLocale::system().formattedDataSize(static_cast<qint64>(bytes));
}

QString HistoryCardView::countText(const ClipboardItem& item) {
    const CardSize size = cardSize(item);
    const int count = static_cast<int>(size.count);
    // The count goes in through %n instead of arg(), so that a translation can pick the plural
    // form that fits the number.
    if (size.unit == CardSizeUnit::Files)
        return QCoreApplication::translate("HistoryCardView", "%n 个文件", nullptr, count);
    return QCoreApplication::translate("HistoryCardView", "%n 个字", nullptr, count);
}

QString HistoryCardView::copyCountText(const ClipboardItem& item) {
    const int count = static_cast<int>(item.copyCount);
    return QCoreApplication::translate("HistoryCardView", "%n 次复制", nullptr, count);
}

// The window picks the n-th card on Ctrl (or Super) with digit n.
std::optional<QString> HistoryCardView::hintText(long index, PickAction action) {
    const auto digit = cardHintDigit(index);
    if (!digit)
        return std::nullopt;
    if (action == PickAction::Paste)
        return QCoreApplication::translate("HistoryCardView", "Ctrl + %1 直接粘贴").arg(*digit);
    return QCoreApplication::translate("HistoryCardView", "Ctrl + %1 直接复制").arg(*digit);
}

void HistoryCardView::paintFooter(QPainter& painter, const QRectF& band, TimePoint now) const {
    const QFont font = HistoryStyle::systemFont(11);
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.height();
    // Two lines with a gap of 2, centred in the band; with a line height of 14 the column is 30
    // high.
    const double columnHeight = lineHeight * 2 + 2;
    const double top = band.top() + (band.height() - columnHeight) / 2;
    const double left = band.left() + inset;
    const double right = band.right() - inset;

    painter.setFont(font);
    painter.setPen(HistoryStyle::secondary());
    painter.drawText(QRectF(left, top, right - left, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     qs(relativeTimeText(item.lastCopiedAt, now)));
    QStringList parts = {sizeText(item), QStringLiteral("·"), copyCountText(item)};
    // Without a size its separator goes too, so the line holds just the copy count and does not
    // begin with a dot.
    if (parts.front().isEmpty())
        parts.remove(0, 2);
    double x = left;
    const double factsTop = top + lineHeight + 2;
    for (const QString& part : parts) {
        painter.drawText(QPointF(x, factsTop + metrics.ascent()), part);
        // Each part starts where the one before ended plus 6, which spaces the dot evenly on both
        // sides.
        x += metrics.horizontalAdvance(part) + 6;
    }

    const auto hint = hintText(index, pickAction);
    // Cards beyond the ninth have no shortcut, and their footer ends with the column on the left.
    if (!hint)
        return;
    const QFont hintFont = HistoryStyle::systemFont(11, QFont::Medium);
    painter.setFont(hintFont);
    painter.setPen(HistoryStyle::primary());
    const QFontMetricsF hintMetrics(hintFont);
    // Bottom edges aligned with the column beside it.
    const double baseline = top + columnHeight - hintMetrics.descent();
    // Placed by its own measured width, so the hint ends at the right inset whatever its
    // translation's length.
    painter.drawText(QPointF(right - hintMetrics.horizontalAdvance(*hint), baseline), *hint);
}

} // namespace snipwell
