// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/HistoryIcons.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QKeySequence;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace snipwell {

class CardShelf;
class UndoNotice;
class HistoryViewModel;
struct ClipboardItem;

// The whole content of the history window: the search row, the shelf of cards (or the empty
// state) and the status row. Everything it shows comes from the view model, and every action
// becomes a call on it; only the search field's focus is its own.
class HistoryView final : public QWidget {
    Q_OBJECT

public:
    // `pictureCapacity`: how many card pictures stay in memory between draws.
    explicit HistoryView(HistoryViewModel& viewModel, std::size_t pictureCapacity = 0,
                         QWidget* parent = nullptr);
    ~HistoryView() override;

    QLineEdit* searchField() const { return field; }
    QToolButton* clearButton() const { return clear; }
    CardShelf* shelf() const { return cardShelf; }
    QLabel* statusLabel() const { return status; }
    UndoNotice* undoNotice() const { return undo; }
    // Said after the count in the status row: the hotkey, and whether recording is paused.
    void setStatusNote(const QString& note);
    // The history holds nothing (and no search text stands in the field).
    bool isShowingEmptyState() const;
    // A search text matched nothing.
    bool isShowingNoMatch() const;
    // Scrolls the shelf, without animation, so that the selected card is wholly in view and
    // as many newer cards beside it as fit; a showing of the window starts so.
    void revealSelection();
    // The context menu for a point in this view: the card menu over a card, the field's edit
    // menu followed by the general one over the search field, else the general one. The caller
    // owns it.
    std::unique_ptr<QMenu> createContextMenu(QPoint point);
    // Opens the menu of the selected card beside it (the general one without a selection), as
    // the Menu key and Shift+F10 do; it stays open without waiting here.
    void showSelectedCardMenu();
    QMenu* openKeyboardMenu() const { return keyboardMenu.get(); }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QWidget* buildSearchRow();
    QWidget* buildShelfMessage(HistorySymbol symbol, const QStringList& lines);
    QWidget* buildEmptyShelf();
    QWidget* buildNoMatchShelf();
    // What the shelf and the status row say while the history is being opened.
    static QString openingText();
    bool isShowingCards() const;
    // The entry of a valid row of the shelf.
    const ClipboardItem& itemAt(int row) const;
    void connectViewModel();
    void itemsChanged();
    void showCount();
    void searchTextChanged();
    void updateSearchControls();
    void selectionChanged();
    void addGeneralItems(QMenu& menu);
    void takeKeyboardBack();
    void addWithKey(QMenu& menu, const QString& text, const QKeySequence& key,
                    std::function<void()> act);
    void placeStatusRow();
    // Applies a colour now and again whenever the palette changes.
    void paintWith(std::function<void()> apply);
    QLabel* makeLabel(const QString& text, const QFont& font, double opacity, QWidget* parent);
    QLabel* makeSymbol(HistorySymbol symbol, int size, double opacity, QWidget* parent);
    QWidget* makeSeparator();

    HistoryViewModel& viewModel;
    QWidget* searchRow = nullptr;
    QLineEdit* field = nullptr;
    QToolButton* clear = nullptr;
    QWidget* topSeparator = nullptr;
    QStackedWidget* shelfArea = nullptr;
    CardShelf* cardShelf = nullptr;
    QWidget* emptyShelf = nullptr;
    QWidget* noMatchShelf = nullptr;
    QWidget* openingShelf = nullptr;
    QWidget* bottomSeparator = nullptr;
    QLabel* status = nullptr;
    UndoNotice* undo = nullptr;
    QString statusNote;
    bool hasAppeared = false;
    std::vector<std::function<void()>> recolours;
    std::unique_ptr<QMenu> keyboardMenu;
};

} // namespace snipwell
