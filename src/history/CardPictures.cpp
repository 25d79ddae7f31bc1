// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/CardPictures.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace snipwell {

// Returns a picture scaled for a card's band, from a list ordered by last use or else from the
// file. A hit moves to the front, so the entry dropped from the back is the one unused longest. A
// changed file gets a new key, and its old entry ages out.
std::optional<QPixmap> CardPictures::cover(const std::string& path, QSize band,
                                           qreal devicePixelRatio) {
    const QString file = QString::fromStdString(path);
    const QFileInfo info(file);
    if (path.empty() || !info.isFile())
        return std::nullopt;
    if (capacity == 0)
        return read(path, band, devicePixelRatio);

    const QString key = QStringLiteral("%1|%2|%3|%4x%5@%6")
                            .arg(file)
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(info.size())
                            .arg(band.width())
                            .arg(band.height())
                            .arg(devicePixelRatio);
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key; });
    if (found != entries.end()) {
        entries.splice(entries.begin(), entries, found);
        return entries.front().pixmap;
    }
    auto pixmap = read(path, band, devicePixelRatio);
    // A failed read is not kept, so the next draw tries the file again.
    if (!pixmap)
        return std::nullopt;
    entries.push_front({key, *pixmap});
    if (entries.size() > capacity)
        entries.pop_back();
    return pixmap;
}

std::optional<QPixmap> CardPictures::read(const std::string& path, QSize band,
                                          qreal devicePixelRatio) {
    ++reads;
    QImageReader reader(QString::fromStdString(path));
    // Applies the orientation stored in the file, so the scaling below works on the upright
    // picture.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // A 300×100 band at ratio 2 needs 600×200 pixels: a 1000×1000 image is scaled to 600×600, and
    // `middle` starts at (0, 200), cutting 200 rows above and below.
    const QSize pixels = band * devicePixelRatio;
    // Scaled with its aspect kept until it covers the band, centred, the overflow cut off.
    const QImage scaled =
        image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect middle((scaled.width() - pixels.width()) / 2,
                       (scaled.height() - pixels.height()) / 2, pixels.width(), pixels.height());
    QPixmap pixmap = QPixmap::fromImage(scaled.copy(middle));
    // Without the ratio the pixmap would be drawn at its pixel size, twice the band at ratio 2.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace snipwell
