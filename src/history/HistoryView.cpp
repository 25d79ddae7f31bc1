// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryView.h"

#include "history/CardShelf.h"
#include "history/HistoryIcons.h"
#include "history/HistoryStyle.h"
#include "history/HistoryViewModel.h"
#include "history/UndoNotice.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace snipwell {

namespace {

// Changes one role in a copy of the widget's palette, so colours set earlier for other roles stay.
void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// The secondary text colour at an opacity.
QColor faded(double opacity) {
    return HistoryStyle::withOpacity(HistoryStyle::secondary(), opacity);
}

} // namespace

// The order matters: buildSearchRow creates field and clear, which the focus proxies and
// connections below use, and shelfArea must exist before the pages that take it as parent. The
// first itemsChanged needs the pages and the status label.
HistoryView::HistoryView(HistoryViewModel& viewModel, std::size_t pictureCapacity, QWidget* parent)
    : QWidget(parent), viewModel(viewModel) {
    searchRow = buildSearchRow();
    topSeparator = makeSeparator();
    shelfArea = new QStackedWidget(this);
    cardShelf = new CardShelf(viewModel, pictureCapacity, shelfArea);
    emptyShelf = buildEmptyShelf();
    noMatchShelf = buildNoMatchShelf();
    openingShelf = buildShelfMessage(HistorySymbol::DocOnClipboard, {openingText()});
    shelfArea->addWidget(cardShelf);
    shelfArea->addWidget(emptyShelf);
    shelfArea->addWidget(noMatchShelf);
    shelfArea->addWidget(openingShelf);
    bottomSeparator = makeSeparator();
    status = new QLabel(this);
    status->setFont(HistoryStyle::systemFont(10));
    paintWith([this] { setColour(status, QPalette::WindowText, faded(1)); });
    status->setContentsMargins(HistoryStyle::rowInset, 0, HistoryStyle::rowInset, 0);
    undo = new UndoNotice(viewModel, this);
    // A click on the notice's button, which takes no focus, would give it to the window (the
    // nearest that takes focus by click): the keyboard stays in the field, as with the search
    // row's clear button.
    for (QWidget* row : {static_cast<QWidget*>(undo), searchRow}) {
        row->setFocusPolicy(Qt::ClickFocus);
        row->setFocusProxy(field);
    }
    paintWith([this] { setColour(undo->message(), QPalette::WindowText, faded(1)); });
    // The notice shares its row with the status label, so both are laid out again when an offer
    // comes or goes.
    connect(&viewModel, &HistoryViewModel::undoOfferChanged, this, [this] { placeStatusRow(); });
    connectViewModel();
    // The connections report later changes only; these two calls bring in the state the view model
    // already has.
    itemsChanged();
    updateSearchControls();
}

HistoryView::~HistoryView() = default;

// Applies a colouring now and keeps it for changeEvent to repeat. The stored functions hold plain
// pointers to widgets, so a widget coloured this way must live as long as the view. Colours have
// to be looked up inside the function; one captured by value would stay at the old scheme.
void HistoryView::paintWith(std::function<void()> apply) {
    apply();
    recolours.push_back(std::move(apply));
}

void HistoryView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A colour scheme changed while the program runs: every colour is taken again.
    if (event->type() == QEvent::PaletteChange) {
        // The functions recolour child widgets, whose palette changes are sent to them and not to
        // this view, so this does not call itself again. Setting the view's own palette in one of
        // them would.
        for (const auto& apply : recolours)
            apply();
        // The backdrop and top edge are drawn in paintEvent and have no stored function, so they
        // need a repaint.
        update();
    }
}

QLabel* HistoryView::makeLabel(const QString& text, const QFont& font, double opacity,
                               QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    paintWith([label, opacity] { setColour(label, QPalette::WindowText, faded(opacity)); });
    return label;
}

QLabel* HistoryView::makeSymbol(HistorySymbol symbol, int size, double opacity, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    // The colour is baked into the pixmap, so a new scheme needs a new one. The pixel ratio is
    // read on each run too.
    paintWith([this, label, symbol, size, opacity] {
        label->setPixmap(tintedSymbol(symbol, size, faded(opacity), devicePixelRatioF()));
    });
    return label;
}

QWidget* HistoryView::makeSeparator() {
    auto* line = new QWidget(this);
    // A plain child widget does not fill its background by itself; without this the line would
    // stay invisible.
    line->setAutoFillBackground(true);
    paintWith([line] { setColour(line, QPalette::Window, HistoryStyle::separator()); });
    return line;
}

QWidget* HistoryView::buildSearchRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(HistoryStyle::rowInset, 0, HistoryStyle::rowInset, 0);
    layout->setSpacing(6);
    // Follows the height of the view's font, so that the glass and the clear button match the text
    // beside them.
    const int glassSize = QFontMetrics(font()).height();
    QLabel* glass = makeSymbol(HistorySymbol::MagnifyingGlass, glassSize, 1, row);
    field = new QLineEdit(row);
    field->setFrame(false);
    field->setPlaceholderText(tr("搜索历史记录...Esc 关闭窗口。"));
    // The field's own background would be a light box on a dark backdrop.
    paintWith([this] { setColour(field, QPalette::Base, Qt::transparent); });
    // Lets eventFilter take the field's context menu requests.
    field->installEventFilter(this);
    clear = new QToolButton(row);
    clear->setAutoRaise(true);
    // A click must not take the keyboard from the field.
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setCursor(Qt::ArrowCursor);
    clear->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    paintWith([this, glassSize] {
        clear->setIcon(QIcon(
            tintedSymbol(HistorySymbol::ClearField, glassSize, faded(1), devicePixelRatioF())));
    });
    clear->setIconSize(QSize(glassSize, glassSize));
    layout->addWidget(glass);
    layout->addWidget(field, 1);
    layout->addWidget(clear);
    return row;
}

// A symbol over a title and further lines, centred in the shelf area.
QWidget* HistoryView::buildShelfMessage(HistorySymbol symbol, const QStringList& lines) {
    // Needs shelfArea, so the constructor creates that first.
    auto* message = new QWidget(shelfArea);
    auto* layout = new QVBoxLayout(message);
    layout->setSpacing(10);
    // The equal stretches here and at the end keep the group vertically centred.
    layout->addStretch(1);
    layout->addWidget(makeSymbol(symbol, 34, 0.45, message));
    for (int i = 0; i < lines.size(); ++i) {
        // The first line is the title: larger, medium weight and at the full secondary colour. The
        // others are at 0.7 of it, which is 0.35 of the text colour's alpha.
        const bool title = i == 0;
        layout->addWidget(makeLabel(
            lines[i],
            HistoryStyle::systemFont(title ? 16 : 14, title ? QFont::Medium : QFont::Normal),
            title ? 1 : 0.7, message));
    }
    layout->addStretch(1);
    return message;
}

QWidget* HistoryView::buildEmptyShelf() {
    return buildShelfMessage(
        HistorySymbol::DocOnClipboard,
        {tr("暂无历史记录"), tr("复制内容后，它们会显示在这里"), tr("Esc 可关闭此窗口")});
}

QWidget* HistoryView::buildNoMatchShelf() {
    return buildShelfMessage(
        HistorySymbol::MagnifyingGlass,
        {tr("没有匹配的记录"), tr("换个关键词试试，或清空搜索框查看全部记录")});
}

// Shared by the shelf page and the status row, so both say the same while the history opens.
QString HistoryView::openingText() {
    return tr("正在打开历史记录…");
}

// Search text runs in a circle: the field hands edits to the view model, whose searchTextChanged
// brings the text back to the field. The clear button therefore changes only the view model.
// updateSearchControls ends the circle by leaving an equal text alone.
void HistoryView::connectViewModel() {
    connect(&viewModel, &HistoryViewModel::itemsChanged, this, &HistoryView::itemsChanged);
    // Opening matters even when the list stays the same, because isHistoryOpen decides which page
    // is shown.
    connect(&viewModel, &HistoryViewModel::historyOpened, this, &HistoryView::itemsChanged);
    connect(&viewModel, &HistoryViewModel::searchTextChanged, this,
            &HistoryView::searchTextChanged);
    connect(&viewModel, &HistoryViewModel::selectedItemIdChanged, this,
            &HistoryView::selectionChanged);
    connect(&viewModel, &HistoryViewModel::keptCountChanged, this, &HistoryView::showCount);
    connect(field, &QLineEdit::textChanged, this,
            [this](const QString& text) { viewModel.setSearchText(text); });
    connect(field, &QLineEdit::returnPressed, this, [this] { viewModel.selectAndCopy(); });
    connect(clear, &QToolButton::clicked, this, [this] { viewModel.setSearchText(QString()); });
    connect(cardShelf, &CardShelf::cardClicked, this,
            [this](int row) { viewModel.setSelectedItemId(itemAt(row).id); });
    connect(cardShelf, &CardShelf::cardDoubleClicked, this, [this](int row) {
        // A copy on purpose: itemAt returns a reference into the view model's list, which could
        // dangle if the list changed while copyItem runs.
        const ClipboardItem item = itemAt(row);
        viewModel.copyItem(item);
    });
    // Whenever a window of the program becomes the active one, typing goes to the field.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        // The window is null when the focus leaves the program; there is nothing to focus then.
        if (window != nullptr)
            field->setFocus(Qt::ActiveWindowFocusReason);
    });
}

void HistoryView::itemsChanged() {
    const auto count = viewModel.items().size();
    // An empty list under a search text is a search that found nothing, not an empty history.
    QWidget* shown = cardShelf;
    // Tested before the count, so that a list still empty during opening is not shown as an empty
    // history.
    if (!viewModel.isHistoryOpen())
        shown = openingShelf;
    else if (count == 0)
        shown = viewModel.searchText().isEmpty() ? emptyShelf : noMatchShelf;
    shelfArea->setCurrentWidget(shown);
    showCount();
}

// Builds the status line from the count and the note. It runs for changes of the list, the kept
// count and the note, so it reads everything afresh instead of taking arguments.
void HistoryView::showCount() {
    // The whole history's count; under a search, the matches'.
    const std::int64_t count = viewModel.searchText().isEmpty()
                                   ? viewModel.keptCount()
                                   : static_cast<std::int64_t>(viewModel.items().size());
    // Until the history is open there is nothing counted yet; until its first count comes, the
    // row gives no count rather than a count of nothing.
    QString counted;
    // A search counts the matches in hand, so it does not wait for the kept count to be known. The
    // plural form of tr takes an int, hence the cap at INT_MAX.
    if (!viewModel.isHistoryOpen())
        counted = openingText();
    else if (!viewModel.searchText().isEmpty() || viewModel.isKeptCountKnown())
        counted =
            tr("%n 条历史记录", nullptr, static_cast<int>(std::min<std::int64_t>(count, INT_MAX)));
    // The dot separates two texts; if either is empty, the sum is just the other one, or nothing.
    if (counted.isEmpty() || statusNote.isEmpty())
        status->setText(counted + statusNote);
    else
        status->setText(counted + QStringLiteral("  ·  ") + statusNote);
}

// The note is stored, so a later change of the count rebuilds the line without losing it.
void HistoryView::setStatusNote(const QString& note) {
    statusNote = note;
    showCount();
}

void HistoryView::updateSearchControls() {
    // While the user types, the texts are already equal and the field is left alone; setText would
    // move the cursor to the end. They differ when the search was changed elsewhere, as by the
    // clear button.
    if (field->text() != viewModel.searchText())
        field->setText(viewModel.searchText());
    clear->setVisible(!viewModel.searchText().isEmpty());
}

void HistoryView::searchTextChanged() {
    updateSearchControls();
}

// Follows the selection with the shelf. Nothing happens without a selection, while a message page
// is up, or when the shelf has no row for the id.
void HistoryView::selectionChanged() {
    const auto id = viewModel.selectedItemId();
    if (!id || !isShowingCards())
        return;
    if (const auto row = cardShelf->rowOfId(*id))
        cardShelf->scrollToRow(*row);
}

// Has the same conditions as selectionChanged, but is called directly instead of by a signal and
// goes through revealRow.
void HistoryView::revealSelection() {
    const auto id = viewModel.selectedItemId();
    if (!id || !isShowingCards())
        return;
    if (const auto row = cardShelf->rowOfId(*id))
        cardShelf->revealRow(*row);
}

// Answers from the page in front, as last chosen by itemsChanged, not from the view model.
bool HistoryView::isShowingEmptyState() const {
    return shelfArea->currentWidget() == emptyShelf;
}

bool HistoryView::isShowingNoMatch() const {
    return shelfArea->currentWidget() == noMatchShelf;
}

// The row must be a valid index into the current list. The reference points into that list, so do
// not keep it across a change of the entries.
const ClipboardItem& HistoryView::itemAt(int row) const {
    return viewModel.items().at(static_cast<std::size_t>(row));
}

bool HistoryView::isShowingCards() const {
    return shelfArea->currentWidget() == cardShelf;
}

bool HistoryView::eventFilter(QObject* watched, QEvent* event) {
    // The field would open its own menu, which lacks the window's entries.
    if (watched == field && event->type() == QEvent::ContextMenu) {
        contextMenuEvent(static_cast<QContextMenuEvent*>(event));
        // Marks the event as handled, so it does not reach the field and open a second menu.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HistoryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The refresh and the first focus belong to the first showing; later ones pass straight
    // through.
    if (hasAppeared)
        return;
    hasAppeared = true;
    viewModel.refresh();
    field->setFocus(Qt::OtherFocusReason);
}

// At the minimum height of 380 the status row starts at 352 and the room is 351 - 49 = 302, so the
// shelf is 302 high instead of 356 and touches the upper separator. From a height of 434 on it has
// its full 356, and extra height becomes the gap above it.
void HistoryView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Search row at the top, shelf and status row at the bottom, the gap between them takes
    // what is left. A window lower than the fixed rows shortens the shelf.
    const int w = width();
    const int h = height();
    searchRow->setGeometry(0, 0, w, HistoryStyle::searchRowHeight);
    topSeparator->setGeometry(0, HistoryStyle::searchRowHeight, w, 1);
    const int statusTop = h - HistoryStyle::statusRowHeight;
    placeStatusRow();
    bottomSeparator->setGeometry(0, statusTop - 1, w, 1);
    const int room = statusTop - 1 - (HistoryStyle::searchRowHeight + 1);
    // Below a height of 78 the fixed rows and separators leave negative room; the clamp makes the
    // shelf zero high instead.
    const int shelfHeight = std::clamp(room, 0, HistoryStyle::shelfHeight);
    shelfArea->setGeometry(0, statusTop - 1 - shelfHeight, w, shelfHeight);
}

// The undo notice, when there is one, takes the right end of the status row.
void HistoryView::placeStatusRow() {
    const int top = height() - HistoryStyle::statusRowHeight;
    int statusWidth = width();
    // isHidden tells whether the notice itself was hidden; isVisible would also be false while the
    // window is not yet shown.
    if (!undo->isHidden()) {
        const int noticeWidth = std::min(undo->sizeHint().width(), width());
        const int left = width() - HistoryStyle::rowInset - noticeWidth;
        undo->setGeometry(left, top, noticeWidth, HistoryStyle::statusRowHeight);
        // A notice as wide as the window puts left at -14, and a width must not be negative.
        statusWidth = std::max(left, 0);
    }
    status->setGeometry(0, top, statusWidth, HistoryStyle::statusRowHeight);
}

void HistoryView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), HistoryStyle::backdrop());
    // A faint top edge stands in for the shadow a compositor may not draw.
    painter.fillRect(QRect(0, 0, width(), 1), HistoryStyle::separator());
}

// Lower than sizeHint: a window may shrink to this at the cost of shelf height.
QSize HistoryView::minimumSizeHint() const {
    return {HistoryStyle::minimumWidth, HistoryStyle::minimumHeight};
}

// The 2 stands for the separators, one pixel each: 48 + 356 + 28 + 2 = 434, the least height at
// which resizeEvent gives the shelf its full size.
QSize HistoryView::sizeHint() const {
    return {HistoryStyle::minimumWidth, HistoryStyle::searchRowHeight + HistoryStyle::shelfHeight +
                                            HistoryStyle::statusRowHeight + 2};
}

} // namespace snipwell
