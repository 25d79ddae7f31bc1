// SPDX-License-Identifier: GPL-3.0-or-later
// Writes PNG renderings of an SVG icon at the build: `snipwell_render_icon ICON.svg SIZE OUT.png
// [SIZE OUT.png ...]` draws the icon into a transparent square of SIZE pixels for each pair.

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Drawing into an image needs no application object and no display.
int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    if (arguments.size() < 4 || arguments.size() % 2 != 0) {
        std::fprintf(stderr,
                     "usage: snipwell_render_icon ICON.svg SIZE OUT.png [SIZE OUT.png ...]\n");
        return 2;
    }
    QSvgRenderer renderer(arguments[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "snipwell_render_icon: %s is no SVG image\n",
                     qPrintable(arguments[1]));
        return 1;
    }
    for (qsizetype index = 2; index < arguments.size(); index += 2) {
        bool isNumber = false;
        const int size = arguments[index].toInt(&isNumber);
        if (!isNumber || size <= 0) {
            std::fprintf(stderr, "snipwell_render_icon: %s is no size\n",
                         qPrintable(arguments[index]));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        if (!image.save(arguments[index + 1], "PNG")) {
            std::fprintf(stderr, "snipwell_render_icon: cannot write %s\n",
                         qPrintable(arguments[index + 1]));
            return 1;
        }
    }
    return 0;
}
