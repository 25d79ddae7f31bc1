// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Images of known text for the tests and benchmarks of the text read in images: black lines in
// the Noto CJK font (fonts-noto-cjk) on white, drawn with QPainter. Needs a QGuiApplication.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace snipwell::testing {

inline QImage imageOfLines(const QStringList& lines, QSize size = QSize(1200, 320),
                           int pixelSize = 36) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font("Noto Sans CJK SC");
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    int y = pixelSize * 2;
    for (const QString& line : lines) {
        painter.drawText(pixelSize, y, line);
        y += pixelSize * 2;
    }
    return image;
}

} // namespace snipwell::testing
