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
inline constexpr int minimumWidth = 700;
inline constexpr int minimumHeight = 380;

// Opaque light grey behind the whole window.
inline QColor backdrop() {
    return QColor::fromRgbF(229 / 255.0, 229 / 255.0, 229 / 255.0);
}
QColor primary();
QColor secondary();
QColor accent();
QColor named(CardColor color);
inline QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// The system font at a pixel size and weight; the monospaced one for text bodies.
QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal);
QFont monospacedFont(int pixelSize);

} // namespace snipwell::HistoryStyle
