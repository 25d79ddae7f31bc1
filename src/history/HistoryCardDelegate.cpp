/*
 * Lets an item view show history entries by building a short-lived HistoryCardView for the row at
 * each paint; the pictures and the clock stay in the delegate and are lent to each card.
 */
#include "history/HistoryCardDelegate.h"

#include "history/HistoryCardView.h"
#include "history/HistoryListModel.h"
#include "history/HistoryStyle.h"

#include <QPainter>

#include <chrono>

namespace snipwell {

HistoryCardDelegate::HistoryCardDelegate(std::size_t pictureCapacity, QObject* parent)
    : QAbstractItemDelegate(parent), now([] { return std::chrono::system_clock::now(); }),
      pictures(pictureCapacity) {}

void HistoryCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // The cast also fails for a proxy model laid over a HistoryListModel, and then nothing is
    // drawn.
    const auto* model = qobject_cast<const HistoryListModel*>(index.model());
    if (model == nullptr || !index.isValid())
        return;
    const HistoryCardView card{model->item(index.row()), model->isSelected(index.row()),
                               index.row(), HistoryStyle::cardWidth,
                               static_cast<double>(option.rect.height())};
    card.paint(*painter, option.rect.topLeft(), now(), pictures);
}

QSize HistoryCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {HistoryStyle::cardWidth, HistoryStyle::cardHeight};
}

} // namespace snipwell
