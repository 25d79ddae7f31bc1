// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryViewModel.h"

#include "history/SearchWorker.h"
#include "platform/Pasteboard.h"
#include "store/ClipboardStore.h"

#include <QTimer>

namespace snipwell {

void HistoryViewModel::copyImageText(const ClipboardItem& item) {
    if (item.imageText.empty())
        return;
    pasteboard.clearContents();
    pasteboard.setString(item.imageText);
    // The program's own copy is not recorded by the monitor, so the entry is made here.
    change([text = item.imageText, source = item.sourceApp](
               ClipboardStore& history) { history.insertOrUpdate(text, source); },
           Reload::KeepingSelection);
    if (onDismiss)
        onDismiss();
}

void HistoryViewModel::imageTextRead() {
    if (!imageTextTimer) {
        imageTextTimer = new QTimer(this);
        imageTextTimer->setSingleShot(true);
        imageTextTimer->setInterval(imageTextReloadDelay);
        connect(imageTextTimer, &QTimer::timeout, this, &HistoryViewModel::reloadForImageText);
    }
    imageTextReloadDue = true;
    // Not restarted: texts that keep coming are shown at this pace.
    if (!imageTextTimer->isActive())
        imageTextTimer->start();
}

void HistoryViewModel::reloadForImageText() {
    // Called again once the changes are made or the awaited answer is shown.
    if (!imageTextReloadDue || changesUnderway > 0 || awaitsAnswer())
        return;
    imageTextReloadDue = false;
    if (searchTextValue.isEmpty())
        return reloadKeepingSelection();
    const std::uint64_t serial = ++latestRequest;
    // Not awaited: its answer (answerArrived) keeps the selection, and keys act meanwhile.
    if (searchWorker) {
        imageTextRequest = serial;
        return searchWorker->start(serial, searchTextValue.toStdString());
    }
    showMatchesKeepingSelection(fetch(searchTextValue.toStdString()));
}

void HistoryViewModel::showMatchesKeepingSelection(std::vector<ClipboardItem> items) {
    setItems(std::move(items));
    if (!selectedPosition())
        setSelectedItemId(itemList.empty() ? std::nullopt
                                           : std::optional<std::int64_t>(itemList.front().id));
}

} // namespace snipwell
