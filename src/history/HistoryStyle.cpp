/*
 * Derives the window's colours and fonts from the application's palette and fonts. Nothing is
 * cached: each call reads the current palette, so a caller gets the colours of a new scheme simply
 * by asking again. The dark test steers the backdrop, the cards and the separator.
 */
#include "history/HistoryStyle.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>

namespace snipwell::HistoryStyle {

namespace {

// Moves each channel from `from` towards `to` by `share`, 0 giving the first and 1 the second.
// With a window channel of 32, a text channel of 255 and a share of 0.09, the result is 32 + 223 *
// 0.09, about 52.
QColor blend(const QColor& from, const QColor& to, double share) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
                            from.greenF() + (to.greenF() - from.greenF()) * share,
                            from.blueF() + (to.blueF() - from.blueF()) * share);
}

QColor windowColour() {
    return QGuiApplication::palette().color(QPalette::Window);
}

} // namespace

bool isDark() {
    // By the text colour too: a scheme may set a mid-grey window with white text.
    return windowColour().lightnessF() < 0.5 &&
           primary().lightnessF() > windowColour().lightnessF();
}

QColor backdrop() {
    if (isDark())
        return windowColour();
    return QColor::fromRgbF(229 / 255.0, 229 / 255.0, 229 / 255.0);
}

QColor cardBackground() {
    if (isDark())
        return blend(windowColour(), primary(), 0.09);
    return Qt::white;
}

QColor separator() {
    return withOpacity(primary(), isDark() ? 0.16 : 0.1);
}

QColor primary() {
    return QGuiApplication::palette().color(QPalette::WindowText);
}

QColor secondary() {
    // withOpacity multiplies the alpha, so fading this colour again by 0.7 gives 0.35 of the text
    // colour's alpha.
    return withOpacity(primary(), 0.5);
}

QColor accent() {
    return QGuiApplication::palette().color(QPalette::Highlight);
}

QColor named(CardColor color) {
    switch (color) {
    case CardColor::Accent:
        return accent();
    case CardColor::Purple:
        return QColor(0xAF, 0x52, 0xDE);
    case CardColor::Orange:
        return QColor(0xFF, 0x95, 0x00);
    case CardColor::Gray:
        return QColor(0x8E, 0x8E, 0x93);
    }
    return QColor(0x8E, 0x8E, 0x93);
}

QFont systemFont(int pixelSize, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    // A pixel size replaces the point size of the user's font; family and style stay.
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont monospacedFont(int pixelSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace snipwell::HistoryStyle
