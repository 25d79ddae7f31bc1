// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QSize>

#include <cstddef>
#include <list>
#include <optional>
#include <string>

namespace snipwell {

// Reads the pictures the cards show, scaled to cover a card's body band. With a capacity the
// last pictures drawn are kept, each under its path, size and modification time, so a changed
// file is read again; with capacity 0 every draw reads the file.
class CardPictures final {
public:
    explicit CardPictures(std::size_t capacity) : capacity(capacity) {}

    // Nothing when the file is missing or is not a picture.
    std::optional<QPixmap> cover(const std::string& path, QSize band, qreal devicePixelRatio);

    std::size_t readCount() const { return reads; }

private:
    struct Entry {
        QString key;
        QPixmap pixmap;
    };

    std::optional<QPixmap> read(const std::string& path, QSize band, qreal devicePixelRatio);

    std::size_t capacity;
    std::list<Entry> entries;
    std::size_t reads = 0;
};

} // namespace snipwell
