// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/HistoryChange.h"
#include "sync/DeviceId.h"
#include "sync/JournalWriter.h"
#include "sync/StoreSyncedHistory.h"
#include "sync/SyncKey.h"

#include <memory>
#include <string>

namespace snipwell {

// This device's side of the sync on the capture worker: each change the store made for the
// user becomes a record of the device's journal (an image's picture its sealed blob first), and
// the record is joined into the sync state of the history, so that the counts and marks of
// every device meet there. File lists are left out unless the user allowed them. A journal
// begun while the history already held entries starts with a summary of each.
class SyncJournal final {
public:
    struct Setup {
        std::string folder;
        DeviceId device;
        SyncKey key;
        std::string deviceName;
        bool fileLists = false;
        // The history database the store made.
        std::string databaseFile;
        JournalWriter::Limits limits;
    };

    // Nothing (logged) when the sync folder or the history cannot be opened.
    static std::unique_ptr<SyncJournal> open(const Setup& setup);

    // Appends the record of one change; a change that cannot be written is logged and lost to
    // the other devices (the history itself has it).
    void follow(const HistoryChange& change);

private:
    SyncJournal(const Setup& setup, JournalWriter writer);
    void appendHeldEntries();
    void nameDevice(SyncTime at);
    std::optional<Record> append(const HistoryChange& change);

    Setup setup;
    JournalWriter writer;
    StoreSyncedHistory history;
};

} // namespace snipwell
