// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a PNG of the given lines of text, black on white in the Noto CJK font, for the
// end-to-end tests of the text read in images: snipwell_text_png OUT LINE...
#include "support/TextImages.h"

#include <QGuiApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    if (argc < 3)
        return 64;
    QStringList lines;
    for (int i = 2; i < argc; ++i)
        lines << QString::fromUtf8(argv[i]);
    return snipwell::testing::imageOfLines(lines).save(QString::fromUtf8(argv[1]), "PNG") ? 0 : 1;
}
