// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace snipwell {

// The symbols the history window draws.
enum class HistorySymbol {
    MagnifyingGlass,
    ClearField,
    DocOnClipboard,
    Photo,
    PhotoFill,
    Doc,
    DocFill,
    QuestionMark,
};

// The icon of a symbol: the freedesktop icon theme's symbolic icon when the theme has one,
// else the program's own drawing.
QIcon historyIcon(HistorySymbol symbol);

// The symbol as a single-colour silhouette `size` device-independent pixels square.
QPixmap tintedSymbol(HistorySymbol symbol, int size, const QColor& color, qreal devicePixelRatio);

} // namespace snipwell
