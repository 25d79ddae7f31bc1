#pragma once

#include <QAbstractScrollArea>
#include <QPropertyAnimation>

#include <cstdint>
#include <optional>

namespace snipwell {

class HistoryCardDelegate;
class HistoryListModel;

// The horizontally scrolling row of cards: lays the model's rows out side by side, paints only
// the cards in view through the delegate, reports clicks by row, and scrolls a card to the
// centre with a short ease-in-out animation.
class CardShelf final : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int scrollDurationMs = 150;

    CardShelf(HistoryListModel& model, HistoryCardDelegate& delegate, QWidget* parent = nullptr);

    // The card's rectangle in viewport coordinates, at the current scroll position.
    QRect cardRect(int row) const;
    // 320, or less on a screen too low for the full strip.
    int cardHeight() const;
    std::optional<int> rowAt(QPoint viewportPoint) const;
    // The scroll position that centres the card, within what the padding allows.
    int centredScrollValue(int row) const;
    void scrollToRow(int row);
    // Jumps to the least scroll position that shows the card whole, so that the newer cards
    // before it stay in view as far as they fit. Kept through the resizes of a window that is
    // being laid out, until the row is scrolled by the user or by scrollToRow().
    void revealRow(int row);
    int revealedScrollValue(int row) const;
    int contentWidth() const;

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
    void updateScrollRange();
    int cardTop() const;
    void keepRevealedRow();

    HistoryListModel& model;
    HistoryCardDelegate& delegate;
    QPropertyAnimation scrollAnimation;
    // The entry under the last left press, which a double click copies.
    std::optional<std::int64_t> pressedId;
    std::optional<int> revealedRow;
};

} // namespace snipwell
