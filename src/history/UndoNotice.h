// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace snipwell {

class HistoryViewModel;

// The notice at the right end of the status row while a delete or a clear-all can be undone:
// what went, for how long it can come back, and the "撤销" button (Ctrl+Z does the same). It
// shows and hides itself with the view model's offer.
class UndoNotice final : public QWidget {
    Q_OBJECT

public:
    UndoNotice(HistoryViewModel& viewModel, QWidget* parent);

    QLabel* message() const { return text; }
    QToolButton* undoButton() const { return button; }

private:
    void showOffer();

    HistoryViewModel& viewModel;
    QLabel* text;
    QToolButton* button;
};

} // namespace snipwell
