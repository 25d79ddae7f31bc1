// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryViewModel.h"

#include "platform/Pasteboard.h"
#include "store/ClipboardStore.h"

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

} // namespace snipwell
