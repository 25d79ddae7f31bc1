// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/CardShelf.h"

#include "history/HistoryCardView.h"
#include "history/HistoryStyle.h"
#include "history/HistoryViewModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>

namespace snipwell {

namespace {

// Lays the view model's entries out as one row of cards whose positions are computed from the row
// number, so no widget exists per card. A card's left edge in the content is the side padding plus
// row times this pitch, and subtracting the scroll bar's value gives its place in the viewport;
// painting, hit testing and scroll targets all use that formula. List and selection changes arrive
// as view model signals and end in repaints, while clicks leave as signals carrying a row. The
// scroll bar's value is the one scroll position, moved by the animation, the wheel, the bar itself
// and the revealed row.
constexpr int pitch = HistoryStyle::cardWidth + HistoryStyle::cardSpacing;

} // namespace

CardShelf::CardShelf(HistoryViewModel& viewModel, std::size_t pictureCapacity, QWidget* parent)
    : QAbstractScrollArea(parent), viewModel(viewModel), pictures(pictureCapacity),
      shownSelection(viewModel.selectedItemId()), scrollAnimation(horizontalScrollBar(), "value") {
    setFrameShape(QFrame::NoFrame);
    // Clicking a card leaves the keyboard focus in the search field.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    horizontalScrollBar()->setSingleStep(40);
    scrollAnimation.setDuration(scrollDurationMs);
    scrollAnimation.setEasingCurve(QEasingCurve::InOutQuad);
    // Scrolling by the bar lets go of a revealed row.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { revealedRow.reset(); });

    // A list change can move or resize the whole row, so it recomputes the range and repaints
    // everything; a selection change repaints two cards at most.
    connect(&viewModel, &HistoryViewModel::itemsChanged, this, &CardShelf::relayout);
    connect(&viewModel, &HistoryViewModel::selectedItemIdChanged, this,
            &CardShelf::selectionChanged);
    updateScrollRange();
}

int CardShelf::rowCount() const {
    return static_cast<int>(viewModel.items().size());
}

std::optional<int> CardShelf::rowOfId(std::int64_t id) const {
    const auto& items = viewModel.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].id == id)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

void CardShelf::relayout() {
    // The remembered selection is brought up to date here too, so that the next selectionChanged()
    // starts from what this full repaint shows.
    shownSelection = viewModel.selectedItemId();
    updateScrollRange();
    viewport()->update();
}

void CardShelf::selectionChanged() {
    // By the time the signal arrives the view model holds only the new selection, so the old one
    // has to come from shownSelection.
    const auto previous = shownSelection;
    shownSelection = viewModel.selectedItemId();
    updateCardOf(previous);
    updateCardOf(shownSelection);
}

void CardShelf::updateCardOf(std::optional<std::int64_t> id) {
    // An id that has left the list has no card to repaint. The bare card rectangle is enough
    // because the selection changes only the outline, which is drawn inside the card's edge.
    if (const auto row = id ? rowOfId(*id) : std::nullopt)
        viewport()->update(cardRect(*row));
}

int CardShelf::contentWidth() const {
    const int count = rowCount();
    // Without this case the formula below would count minus one gaps. Three cards take two
    // paddings, three widths and two gaps.
    if (count == 0)
        return 2 * HistoryStyle::shelfHPadding;
    return 2 * HistoryStyle::shelfHPadding + count * HistoryStyle::cardWidth +
           (count - 1) * HistoryStyle::cardSpacing;
}

int CardShelf::cardHeight() const {
    return HistoryStyle::fittedCardHeight(viewport()->height());
}

int CardShelf::cardTop() const {
    return std::max(0, (viewport()->height() - cardHeight()) / 2);
}

QRect CardShelf::cardRect(int row) const {
    const int x = HistoryStyle::shelfHPadding + row * pitch - horizontalScrollBar()->value();
    return {x, cardTop(), HistoryStyle::cardWidth, cardHeight()};
}

std::optional<int> CardShelf::rowAt(QPoint viewportPoint) const {
    const int x = viewportPoint.x() + horizontalScrollBar()->value() - HistoryStyle::shelfHPadding;
    // Integer division rounds towards zero, so a point in the left padding would otherwise come
    // out as row 0.
    if (x < 0)
        return std::nullopt;
    const int row = x / pitch;
    // Dividing by the pitch also assigns the gap after a card to that card; the rectangle test
    // rejects the gaps and the space above and below the cards.
    if (row >= rowCount() || !cardRect(row).contains(viewportPoint))
        return std::nullopt;
    return row;
}

int CardShelf::centredScrollValue(int row) const {
    const int centre = HistoryStyle::shelfHPadding + row * pitch + HistoryStyle::cardWidth / 2;
    const int target = centre - viewport()->width() / 2;
    // Cards near either end cannot be centred, so their target stops at the end of the range. The
    // animation then never aims at a value the bar cannot take.
    return std::clamp(target, 0, horizontalScrollBar()->maximum());
}

void CardShelf::scrollToRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    revealedRow.reset();
    const int target = centredScrollValue(row);
    // A running animation is stopped first, so that the new one starts from where the row stands
    // now.
    scrollAnimation.stop();
    // A hidden shelf jumps straight to the target, since nobody would see the movement.
    if (!isVisible()) {
        horizontalScrollBar()->setValue(target);
        return;
    }
    scrollAnimation.setStartValue(horizontalScrollBar()->value());
    scrollAnimation.setEndValue(target);
    scrollAnimation.start();
}

int CardShelf::revealedScrollValue(int row) const {
    const int left = HistoryStyle::shelfHPadding + row * pitch;
    const int right = left + HistoryStyle::cardWidth;
    // The smallest scroll value that brings the card's right edge and the padding after it into
    // view. With cards 240 wide, gaps of 12, padding 20 and a viewport of 600, row 3 spans 776 to
    // 1016, which gives 1036 - 600 = 436.
    const int showingRight = right + HistoryStyle::shelfHPadding - viewport()->width();
    // A viewport narrower than one card shows the card's left part.
    const int target = std::min(std::max(0, showingRight), left - HistoryStyle::shelfHPadding);
    return std::clamp(target, 0, horizontalScrollBar()->maximum());
}

void CardShelf::revealRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    // An animation left running would overwrite the jump at its next step.
    scrollAnimation.stop();
    revealedRow = row;
    horizontalScrollBar()->setValue(revealedScrollValue(row));
}

void CardShelf::keepRevealedRow() {
    // The row is held as an index, so after a list change it may have gone past the end; it is
    // then left alone.
    if (revealedRow && *revealedRow < rowCount())
        horizontalScrollBar()->setValue(revealedScrollValue(*revealedRow));
}

void CardShelf::updateScrollRange() {
    QScrollBar* bar = horizontalScrollBar();
    // The range is set before the revealed row is applied again, because revealedScrollValue()
    // clamps to the bar's maximum and would otherwise use the old one.
    bar->setPageStep(viewport()->width());
    bar->setRange(0, std::max(0, contentWidth() - viewport()->width()));
    keepRevealedRow();
}

void CardShelf::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const auto& items = viewModel.items();
    const int count = rowCount();
    if (count == 0)
        return;
    const QRect dirty = event->rect();
    // Only the cards that meet the dirty part are painted.
    const int left = dirty.left() + horizontalScrollBar()->value() - HistoryStyle::shelfHPadding;
    // A dirty edge inside a gap yields the card before that gap, whose shadow reaches into it. The
    // clamp covers the left padding, where the value is negative, and the space after the last
    // card.
    const int first = std::clamp(left / pitch, 0, count - 1);
    const auto selected = viewModel.selectedItemId();
    // One time for the whole pass keeps the relative times of the cards consistent with each
    // other.
    const TimePoint now = std::chrono::system_clock::now();
    for (int row = first; row < count; ++row) {
        const QRect rect = cardRect(row);
        if (rect.left() > dirty.right())
            break;
        // The 4 pixels are the margin the card's shadow takes up around it, shadowMargin in
        // HistoryCardView.cpp.
        if (!rect.adjusted(-4, -4, 4, 4).intersects(dirty))
            continue;
        const ClipboardItem& item = items[static_cast<std::size_t>(row)];
        HistoryCardView card{item, selected && item.id == *selected, row, HistoryStyle::cardWidth,
                             static_cast<double>(rect.height())};
        card.pickAction = pickAction;
        card.searchText = viewModel.searchText().toStdString();
        card.paint(painter, rect.topLeft(), now, pictures);
    }
}

void CardShelf::setPickAction(HistoryCardView::PickAction action) {
    if (action == pickAction)
        return;
    pickAction = action;
    viewport()->update();
}

void CardShelf::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void CardShelf::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const auto row = rowAt(event->position().toPoint());
        // Stored before the signal goes out, since a receiver may scroll or change the list at
        // once. A press beside the cards clears it, so a double click there does nothing.
        pressedId = row ? std::optional(viewModel.items()[static_cast<std::size_t>(*row)].id)
                        : std::nullopt;
        if (row)
            emit cardClicked(*row);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CardShelf::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click selected its card and so scrolled it towards the centre, perhaps away
    // from under the pointer: the double click is meant for that card, not for the one that
    // has moved in under the pointer since.
    if (event->button() != Qt::LeftButton || !pressedId)
        return;
    if (const auto row = rowOfId(*pressedId))
        emit cardDoubleClicked(*row);
}

void CardShelf::wheelEvent(QWheelEvent* event) {
    // A vertical wheel scrolls the row sideways; there is nothing to scroll vertically.
    const QPoint delta =
        event->pixelDelta().isNull() ? event->angleDelta() / 2 : event->pixelDelta();
    // The larger axis wins and a tie goes to the vertical one. A usual wheel notch of 120 angle
    // units scrolls 60 pixels, halved above.
    const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    scrollAnimation.stop();
    // setValue() does not emit actionTriggered, so the connection made in the constructor would
    // not let go of the row here.
    revealedRow.reset();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step);
    event->accept();
}

} // namespace snipwell
