#pragma once

#include "store/ClipboardItem.h"

#include <QAbstractListModel>
#include <QPointer>

#include <cstdint>
#include <optional>

namespace snipwell {

class HistoryViewModel;

// The view model's entries as a list model for the card shelf: one row per entry, in list
// order, identified by the entry's id. Follows the view model's changes; a new list resets the
// rows, a new selection changes the two rows concerned.
class HistoryListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum class Role {
        Id = Qt::UserRole + 1,
        Selected,
        ContentType,
        Preview,
    };

    explicit HistoryListModel(HistoryViewModel& viewModel, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The entry of a valid row.
    const ClipboardItem& item(int row) const;
    // The row of the entry with this id; nothing when no row has it.
    std::optional<int> rowOfId(std::int64_t id) const;
    bool isSelected(int row) const;

private:
    void reload();
    void selectionChanged();
    void notifyRow(std::optional<std::int64_t> id);

    HistoryViewModel& viewModel;
    std::optional<std::int64_t> shownSelection;
};

} // namespace snipwell
