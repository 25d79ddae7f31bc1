// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ClipboardItem.h"

namespace snipwell {

class HistoryReading;
class Pasteboard;

// Puts an entry back on the clipboard: a text whole (its listing may hold only its first part,
// and the rest is read from `history`), a file entry's paths that still exist, an image's
// picture. False, after a log line, when nothing was put there: every path of a file entry is
// gone, an image's file is gone or unreadable, or the text's entry is gone (or `history` is
// absent).
bool copyEntryToPasteboard(const ClipboardItem& item, Pasteboard& pasteboard,
                           HistoryReading* history);

} // namespace snipwell
