// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryViewModel.h"

#include "store/ClipboardStore.h"

#include <QTimer>

// The undo of the last delete or clear-all: the store keeps what went; the offer here says
// for how long.

namespace snipwell {

void HistoryViewModel::offerUndo(UndoOffer removal) {
    if (!undoTimer) {
        undoTimer = new QTimer(this);
        undoTimer->setSingleShot(true);
        connect(undoTimer, &QTimer::timeout, this, &HistoryViewModel::undoExpired);
    }
    offer = removal;
    undoTimer->start(undoWindow);
    emit undoOfferChanged();
}

void HistoryViewModel::undoRemoval() {
    if (!offer)
        return;
    offer.reset();
    undoTimer->stop();
    emit undoOfferChanged();
    ++latestRequest;
    change([](ClipboardStore& history) { history.undoRemoval(); }, Reload::Refresh);
}

void HistoryViewModel::undoExpired() {
    offer.reset();
    emit undoOfferChanged();
    change([](ClipboardStore& history) { history.finishRemoval(); }, Reload::None);
}

} // namespace snipwell
