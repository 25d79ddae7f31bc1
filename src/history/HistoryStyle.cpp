#include "history/HistoryStyle.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>

namespace snipwell::HistoryStyle {

QColor primary() {
    return QGuiApplication::palette().color(QPalette::WindowText);
}

QColor secondary() {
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
