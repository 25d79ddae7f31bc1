/*
 * Presents the view model's entries to Qt views without holding a copy of them: rows and data are
 * read from the view model on each call. The view model's two list signals bracket a model reset,
 * while a selection signal becomes dataChanged for the old and the new row. For that the model
 * remembers the selection it last reported, its only state of its own.
 */
#include "history/HistoryListModel.h"

#include "history/HistoryViewModel.h"

namespace snipwell {

HistoryListModel::HistoryListModel(HistoryViewModel& viewModel, QObject* parent)
    : QAbstractListModel(parent), viewModel(viewModel), shownSelection(viewModel.selectedItemId()) {
    // This signal and itemsChanged have to come in pairs, as beginResetModel must be closed by
    // endResetModel; the list may be replaced only between them.
    connect(&viewModel, &HistoryViewModel::itemsAboutToChange, this,
            &HistoryListModel::beginResetModel);
    connect(&viewModel, &HistoryViewModel::itemsChanged, this, &HistoryListModel::reload);
    connect(&viewModel, &HistoryViewModel::selectedItemIdChanged, this,
            &HistoryListModel::selectionChanged);
}

int HistoryListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: entries have no children.
    if (parent.isValid())
        return 0;
    return static_cast<int>(viewModel.items().size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ClipboardItem& entry = item(index.row());
    // Role has int as its underlying type, so casting a foreign role is well defined; it matches
    // no case and goes on to the standard roles below.
    switch (static_cast<Role>(role)) {
    case Role::Id:
        return QVariant::fromValue<qint64>(entry.id);
    case Role::Selected:
        return isSelected(index.row());
    case Role::ContentType:
        return QString::fromStdString(entry.contentType);
    case Role::Preview:
        return QString::fromStdString(entry.preview);
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return QString::fromStdString(entry.preview);
    return {};
}

QHash<int, QByteArray> HistoryListModel::roleNames() const {
    auto names = QAbstractListModel::roleNames();
    names.insert(static_cast<int>(Role::Id), "id");
    names.insert(static_cast<int>(Role::Selected), "selected");
    names.insert(static_cast<int>(Role::ContentType), "contentType");
    names.insert(static_cast<int>(Role::Preview), "preview");
    return names;
}

const ClipboardItem& HistoryListModel::item(int row) const {
    // A negative row becomes a huge index, so at() throws for it just as for a row past the end.
    return viewModel.items().at(static_cast<std::size_t>(row));
}

std::optional<int> HistoryListModel::rowOfId(std::int64_t id) const {
    const auto& items = viewModel.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].id == id)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

bool HistoryListModel::isSelected(int row) const {
    const auto selected = viewModel.selectedItemId();
    return selected && item(row).id == *selected;
}

void HistoryListModel::reload() {
    // The reset makes views read every row again, so the current selection counts as reported from
    // here on.
    shownSelection = viewModel.selectedItemId();
    endResetModel();
}

void HistoryListModel::selectionChanged() {
    // Going from id 8 to id 7 notifies both rows: the first loses its highlight, the second gains
    // it.
    const auto previous = shownSelection;
    shownSelection = viewModel.selectedItemId();
    notifyRow(previous);
    notifyRow(shownSelection);
}

void HistoryListModel::notifyRow(std::optional<std::int64_t> id) {
    if (!id)
        return;
    // The previously selected entry may have left the list with the last reset; then there is no
    // row to notify.
    if (const auto row = rowOfId(*id)) {
        const QModelIndex changed = index(*row);
        emit dataChanged(changed, changed, {static_cast<int>(Role::Selected)});
    }
}

} // namespace snipwell
