// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/UndoNotice.h"

#include "history/HistoryStyle.h"
#include "history/HistoryViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <chrono>
#include <climits>

namespace snipwell {

// Builds a one-row widget, a message label beside an undo button, and keeps it in step with the
// view model's offer. Each undoOfferChanged signal leads to showOffer(), which hides the widget or
// rewrites its text and shows it; a click goes the other way, to undoRemoval(). The widget stores
// no copy of the offer, only a reference to the view model, which must live as long as clicks can
// arrive.
UndoNotice::UndoNotice(HistoryViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel(viewModel), text(new QLabel(this)), button(new QToolButton(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    text->setFont(HistoryStyle::systemFont(10));
    button->setFont(HistoryStyle::systemFont(10));
    button->setText(tr("撤销"));
    button->setToolTip(tr("撤销 (Ctrl+Z)"));
    // The keyboard stays in the search field; Ctrl+Z is the button's key.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    row->addWidget(text);
    row->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this] { this->viewModel.undoRemoval(); });
    connect(&viewModel, &HistoryViewModel::undoOfferChanged, this, &UndoNotice::showOffer);
    // An offer made before the connection would send no signal here, so the first state is read
    // directly.
    showOffer();
}

void UndoNotice::showOffer() {
    const auto& offer = viewModel.undoOffer();
    if (!offer) {
        hide();
        return;
    }
    // Clamped before the narrowing to the int that tr() takes for %n: 3,000,000,000 becomes
    // 2,147,483,647 instead of wrapping negative.
    const int count = static_cast<int>(std::min<std::int64_t>(offer->count, INT_MAX));
    const QString what = offer->kind == UndoOffer::Kind::Delete
                             ? tr("已删除 %n 条记录", nullptr, count)
                             : tr("已清空 %n 条记录", nullptr, count);
    // The full default window in whole seconds, not the time left; the text does not count down.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(HistoryViewModel::defaultUndoWindow);
    text->setText(tr("%1，%2 秒内可按 Ctrl+Z 撤销").arg(what).arg(seconds.count()));
    adjustSize();
    show();
    raise();
}

} // namespace snipwell
