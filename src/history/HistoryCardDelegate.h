#pragma once

#include "history/CardPictures.h"
#include "store/ClipboardItem.h"

#include <QAbstractItemDelegate>

#include <functional>

namespace snipwell {

// Paints the rows of a HistoryListModel as history cards.
class HistoryCardDelegate final : public QAbstractItemDelegate {
    Q_OBJECT

public:
    // `pictureCapacity` pictures stay in memory between draws (0: read at every draw).
    explicit HistoryCardDelegate(std::size_t pictureCapacity, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    CardPictures& cardPictures() const { return pictures; }

    // The time the cards measure "ago" from; the system clock unless a test sets it.
    std::function<TimePoint()> now;

private:
    mutable CardPictures pictures;
};

} // namespace snipwell
