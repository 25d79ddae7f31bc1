// SPDX-License-Identifier: GPL-3.0-or-later
// The strip's menus: a card's, the field's edit menu with the window's entries, the general one,
// and the selected card's as the menu keys open it.

#include "history/HistoryView.h"

#include "history/CardShelf.h"
#include "history/HistoryViewModel.h"

#include <QContextMenuEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>

namespace snipwell {

// An alert opened from the strip hands the keyboard back to it when it closes; the window
// system would give it to the window below, and the strip would stay on screen without it.
void HistoryView::addGeneralItems(QMenu& menu) {
    menu.addAction(tr("清空所有历史"), this, [this] {
        viewModel.clearAll();
        takeKeyboardBack();
    });
    menu.addSeparator();
    addWithKey(menu, tr("偏好设置..."), QKeySequence(Qt::CTRL | Qt::Key_Comma), [this] {
        if (viewModel.showPreferences)
            viewModel.showPreferences();
    });
    menu.addSeparator();
    menu.addAction(tr("关于"), this, [this] {
        if (viewModel.showAbout)
            viewModel.showAbout();
        takeKeyboardBack();
    });
}

void HistoryView::takeKeyboardBack() {
    if (window()->isVisible())
        window()->activateWindow();
}

std::unique_ptr<QMenu> HistoryView::createContextMenu(QPoint point) {
    if (field->geometry().contains(field->parentWidget()->mapFrom(this, point))) {
        // The field's own edit actions come first; the window's entries stay reachable.
        std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
        menu->addSeparator();
        addGeneralItems(*menu);
        return menu;
    }
    auto menu = std::make_unique<QMenu>(this);
    const QPoint inShelf = cardShelf->viewport()->mapFrom(this, point);
    const bool onShelf = isShowingCards() && cardShelf->viewport()->rect().contains(inShelf);
    if (const auto row = onShelf ? cardShelf->rowAt(inShelf) : std::nullopt) {
        const ClipboardItem item = itemAt(*row);
        // The keys are those of the selected card; the menu shows them beside its entries.
        const bool selected = viewModel.selectedItemId() == item.id;
        addWithKey(*menu, tr("复制到剪贴板"),
                   selected ? QKeySequence(Qt::Key_Return) : QKeySequence(),
                   [this, item] { viewModel.copyItem(item); });
        if (!item.imageText.empty())
            menu->addAction(tr("复制识别的文字"), this,
                            [this, item] { viewModel.copyImageText(item); });
        addWithKey(*menu, item.pinned ? tr("取消固定") : tr("固定"),
                   selected ? QKeySequence(Qt::CTRL | Qt::Key_P) : QKeySequence(),
                   [this, id = item.id] { viewModel.togglePinned(id); });
        addWithKey(*menu, tr("删除"), selected ? QKeySequence(Qt::Key_Delete) : QKeySequence(),
                   [this, id = item.id] { viewModel.deleteItem(id); });
        menu->addSeparator();
    }
    addGeneralItems(*menu);
    return menu;
}

// The key is shown only: the strip's own key handling acts on it, and the menu takes it while
// it is open.
void HistoryView::addWithKey(QMenu& menu, const QString& text, const QKeySequence& key,
                             std::function<void()> act) {
    QAction* action = menu.addAction(text, this, std::move(act));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
}

void HistoryView::showSelectedCardMenu() {
    // Without a selected card on show, the general menu opens over the middle of the shelf.
    QPoint point = shelfArea->geometry().center();
    const auto selected = viewModel.selectedItemId();
    const auto row = selected && isShowingCards() ? cardShelf->rowOfId(*selected) : std::nullopt;
    if (row) {
        revealSelection();
        const QRect card = cardShelf->cardRect(*row);
        point = cardShelf->viewport()->mapTo(this, card.center());
    }
    keyboardMenu = createContextMenu(point);
    keyboardMenu->popup(mapToGlobal(point));
}

void HistoryView::contextMenuEvent(QContextMenuEvent* event) {
    const auto menu = createContextMenu(mapFromGlobal(event->globalPos()));
    menu->exec(event->globalPos());
    event->accept();
}

} // namespace snipwell
