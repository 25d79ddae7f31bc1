// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryIcons.h"

#include <QPainter>
#include <QPixmapCache>

// Resources of a static library have to be pulled in by name, outside any namespace.
static void initHistoryResources() {
    Q_INIT_RESOURCE(history);
}

namespace snipwell {

namespace {

// Both are string literals, so the pointers stay valid for the whole run; fallback is a path into
// the linked-in resources.
struct SymbolNames {
    const char* theme;
    const char* fallback;
};

// There is no default case, so a compiler that checks enum switches can report a symbol added
// without names. The return at the end serves values outside the enum.
SymbolNames namesOf(HistorySymbol symbol) {
    switch (symbol) {
    case HistorySymbol::MagnifyingGlass:
        return {"system-search-symbolic", ":/icons/magnifyingglass.svg"};
    case HistorySymbol::ClearField:
        return {"edit-clear-symbolic", ":/icons/xmark-circle-fill.svg"};
    case HistorySymbol::DocOnClipboard:
        return {"edit-paste-symbolic", ":/icons/doc-on-clipboard.svg"};
    case HistorySymbol::Photo:
        return {"image-x-generic-symbolic", ":/icons/photo.svg"};
    // Shares its theme name with Photo, as DocFill does with Doc: the filled and outlined forms
    // differ only where the fallback drawing is used.
    case HistorySymbol::PhotoFill:
        return {"image-x-generic-symbolic", ":/icons/photo-fill.svg"};
    case HistorySymbol::Doc:
        return {"text-x-generic-symbolic", ":/icons/doc.svg"};
    case HistorySymbol::DocFill:
        return {"text-x-generic-symbolic", ":/icons/doc-fill.svg"};
    case HistorySymbol::QuestionMark:
        return {"dialog-question-symbolic", ":/icons/questionmark.svg"};
    }
    return {"", ""};
}

} // namespace

QIcon historyIcon(HistorySymbol symbol) {
    // A static initialiser runs once, on the first call, so the resources are registered before a
    // ":/icons" path is looked up.
    static const bool resourcesLoaded = (initHistoryResources(), true);
    (void)resourcesLoaded;
    const SymbolNames names = namesOf(symbol);
    return QIcon::fromTheme(QString::fromLatin1(names.theme),
                            QIcon(QString::fromLatin1(names.fallback)));
}

QPixmap tintedSymbol(HistorySymbol symbol, int size, const QColor& color, qreal devicePixelRatio) {
    // The key carries what the drawing is made from. rgba() includes the alpha, so one colour at
    // two opacities gets two entries.
    const QString key = QStringLiteral("snipwell-symbol-%1-%2-%3-%4")
                            .arg(static_cast<int>(symbol))
                            .arg(size)
                            .arg(color.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Physical pixels: size 34 at a ratio of 1.5 gives 51.
    const int pixels = qRound(size * devicePixelRatio);
    pixmap = historyIcon(symbol).pixmap(QSize(pixels, pixels));
    // An icon may hand out a smaller pixmap than asked for, so it is brought up to size here.
    pixmap = pixmap.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    {
        QPainter painter(&pixmap);
        // SourceIn keeps the symbol's shape and takes the colour from the fill; a translucent
        // colour thins the shape's alpha further. The block ends the painter before the pixmap is
        // used again.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), color);
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace snipwell
