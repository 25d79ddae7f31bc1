// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/CardRules.h"

#include <QColor>
#include <QFont>

namespace snipwell::HistoryStyle {

// Sizes of the history window in device-independent pixels.
inline constexpr int searchRowHeight = 48;
inline constexpr int statusRowHeight = 28;
inline constexpr int rowInset = 14;
inline constexpr int cardWidth = 320;
inline constexpr int cardHeight = 320;
inline constexpr int cardSpacing = 18;
inline constexpr int shelfVPadding = 18;
inline constexpr int shelfHPadding = 28;
inline constexpr int shelfHeight = cardHeight + 2 * shelfVPadding;
inline constexpr int cardHeaderHeight = 44;
inline constexpr int cardFooterHeight = 46;
inline constexpr int minimumWidth = 700;
inline constexpr int minimumHeight = 380;

// The card height for a shelf whose visible part is `shelfViewportHeight` high. On a screen
// too low for the full strip the cards give up height from their body band (never below a
// small one), so that header and footer stay whole instead of being cut off at the bottom.
inline constexpr int fittedCardHeight(int shelfViewportHeight) {
    constexpr int leastPadding = 6;
    constexpr int leastHeight = cardHeaderHeight + cardFooterHeight + 40;
    const int room = shelfViewportHeight - 2 * leastPadding;
    return room >= cardHeight ? cardHeight : (room <= leastHeight ? leastHeight : room);
}

// Every colour follows the application palette, so that the strip is readable under light and
// dark colour schemes alike. Under a light scheme (a light window colour) the strip has its
// opaque light grey backdrop and white cards; under a dark one, the palette's window colour
// and cards lifted a little from it towards the text colour.
bool isDark();
QColor backdrop();
QColor cardBackground();
// Thin lines between the rows and along the window's top edge.
QColor separator();
QColor primary();
QColor secondary();
QColor accent();
// The ring around the selected card: the accent, made darker (light scheme) or lighter (dark
// scheme) as far as needed to stand out 3:1 from both the card and the backdrop.
QColor selectionRing();
// The pin mark on a pinned card: the text colour, which every card colour's card background
// sets off as it does the text.
QColor pinMark();
// The contrast ratio of two opaque colours as the WCAG defines it, from 1 to 21.
double contrastRatio(const QColor& one, const QColor& other);
QColor named(CardColor color);
inline QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// The system font at a pixel size and weight; the monospaced one for text bodies.
QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal);
QFont monospacedFont(int pixelSize);

} // namespace snipwell::HistoryStyle
