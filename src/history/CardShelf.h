// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/CardPictures.h"
#include "history/HistoryCardView.h"

#include <QAbstractScrollArea>
#include <QPropertyAnimation>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace snipwell {

class HistoryViewModel;

// The horizontally scrolling row of cards: lays the view model's entries out side by side in
// list order (a row is an index into its items), paints only the cards in view as
// HistoryCardViews, reports clicks by row, and scrolls a card to the centre with a short
// ease-in-out animation.
class CardShelf final : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int scrollDurationMs = 150;

    // `pictureCapacity` card pictures stay in memory between draws (0: read at every draw).
    CardShelf(HistoryViewModel& viewModel, std::size_t pictureCapacity, QWidget* parent = nullptr);

    // The card's rectangle in viewport coordinates, at the current scroll position.
    QRect cardRect(int row) const;
    // 320, or less on a screen too low for the full strip.
    int cardHeight() const;
    std::optional<int> rowAt(QPoint viewportPoint) const;
    // The row of the entry with this id; nothing when no row has it.
    std::optional<int> rowOfId(std::int64_t id) const;
    // The scroll position that centres the card, within what the padding allows.
    int centredScrollValue(int row) const;
    void scrollToRow(int row);
    // Jumps to the least scroll position that shows the card whole, so that the newer cards
    // before it stay in view as far as they fit. Kept through the resizes of a window that is
    // being laid out, until the row is scrolled by the user or by scrollToRow().
    void revealRow(int row);
    int revealedScrollValue(int row) const;
    int contentWidth() const;
    CardPictures& cardPictures() { return pictures; }
    // What the cards' hints say a pick does; repaints when it changes.
    void setPickAction(HistoryCardView::PickAction action);
    HistoryCardView::PickAction cardPickAction() const { return pickAction; }

signals:
    void cardClicked(int row);
    void cardDoubleClicked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int rowCount() const;
    void updateScrollRange();
    int cardTop() const;
    void keepRevealedRow();
    void relayout();
    // Repaints the cards of the selection before and after a change.
    void selectionChanged();
    void updateCardOf(std::optional<std::int64_t> id);

    HistoryViewModel& viewModel;
    CardPictures pictures;
    std::optional<std::int64_t> shownSelection;
    HistoryCardView::PickAction pickAction = HistoryCardView::PickAction::Copy;
    QPropertyAnimation scrollAnimation;
    // The entry under the last left press, which a double click copies.
    std::optional<std::int64_t> pressedId;
    std::optional<int> revealedRow;
};

} // namespace snipwell
