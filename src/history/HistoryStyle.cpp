// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryStyle.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace snipwell::HistoryStyle {

namespace {

QColor blend(const QColor& from, const QColor& to, double share) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
                            from.greenF() + (to.greenF() - from.greenF()) * share,
                            from.blueF() + (to.blueF() - from.blueF()) * share);
}

// Read from the palette at each call and never cached, so a changed scheme shows at the next call.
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

// Half of the text colour's own alpha; a further withOpacity multiplies, so 0.45 on top of this
// leaves 0.225 for opaque text.
QColor secondary() {
    return withOpacity(primary(), 0.5);
}

QColor accent() {
    return QGuiApplication::palette().color(QPalette::Highlight);
}

// The order of the arguments does not matter, as the lighter one is put on top. The 0.05 keeps the
// divisor above zero: white on black gives 1.05 / 0.05 = 21. Alpha is ignored, so translucent
// colours must be made opaque first.
double contrastRatio(const QColor& one, const QColor& other) {
    const auto luminance = [](const QColor& colour) {
        // Undoes the sRGB transfer curve, since the weights below apply to linear light.
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double a = luminance(one);
    const double b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor selectionRing() {
    constexpr double wanted = 3.0;
    const QColor card = cardBackground();
    const QColor behind = backdrop();
    // Away from the two backgrounds: towards white on a dark scheme, towards black on a light one.
    const QColor away = isDark() ? QColor(Qt::white) : QColor(Qt::black);
    QColor ring = accent();
    // contrastRatio ignores alpha, so a translucent accent would measure differently from how it
    // looks.
    ring.setAlphaF(1);
    // The first pass tests the accent itself, so one that already stands out is kept. Each later
    // candidate is blended from the accent anew, 5% further each time, so the shares do not
    // compound. If the test still fails in the twentieth pass, the ring ends as pure white or
    // black.
    for (int step = 1; step <= 20; ++step) {
        if (contrastRatio(ring, card) >= wanted && contrastRatio(ring, behind) >= wanted)
            break;
        // In whole 8-bit steps, as the ring is painted.
        ring = QColor(blend(accent(), away, step / 20.0).rgb());
    }
    return ring;
}

QColor pinMark() {
    QColor mark = primary();
    mark.setAlphaF(1);
    return mark;
}

// Accent follows the palette; the other colours are the same under light and dark schemes. A value
// outside the enum gets the grey.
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
    // Starts from the application's font, so the user's family stays; the pixel size replaces its
    // point size.
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont monospacedFont(int pixelSize) {
    // Taken from the platform's fixed-width font, not the application font, and its weight is left
    // as it comes.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace snipwell::HistoryStyle
