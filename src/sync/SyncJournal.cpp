// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/SyncJournal.h"

#include "Utils/Log.h"
#include "store/EntryPreviews.h"

#include <fstream>
#include <iterator>

namespace snipwell {

namespace {

// Turns changes of the local history into records of this device's journal and joins each written
// record into the history's sync state. Construction first appends a summary for the entries no
// record has named, then the device's name if it is new or changed; from then on follow handles
// one change at a time. The order within a change is fixed: an image's blob, the record, the sync
// state, and last the chance to compact. A step that fails ends the work on that change or entry.
constexpr Log log("Sync");

// Nothing means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An entry's content as every device's journal carries it: an image's bytes go in its blob.
EntryContent journalContent(ContentType type, const std::string& stored) {
    if (type == ContentType::Image)
        return {type, ""};
    if (type != ContentType::File)
        return {type, stored};
    std::string joined;
    // The paths are joined with a line feed between them and none at the end, so a single path
    // stays as it is.
    for (const std::string& path : splitFilePaths(stored))
        joined += (joined.empty() ? "" : "\n") + path;
    return {type, joined};
}

} // namespace

std::unique_ptr<SyncJournal> SyncJournal::open(const Setup& setup) {
    auto writer = JournalWriter::open(setup.folder, setup.device, setup.key, setup.limits);
    if (!writer)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<SyncJournal> journal(new SyncJournal(setup, std::move(*writer)));
    if (!journal->history.isOpen())
        return nullptr;
    return journal;
}

// The history gets an empty picture writer: through this connection only records of this device
// are applied.
SyncJournal::SyncJournal(const Setup& setup, JournalWriter writer)
    : setup(setup), writer(std::move(writer)), history(setup.databaseFile, setup.device, {}) {
    appendHeldEntries();
}

void SyncJournal::appendHeldEntries() {
    SyncTime latest = 0;
    for (JournalWriter::HeldEntry entry : history.entriesWithoutState()) {
        // A file list left out here gets no sync state, so it is found again at a later start once
        // file lists are allowed.
        if (entry.content.type == ContentType::File && !setup.fileLists)
            continue;
        if (entry.content.type == ContentType::Image) {
            const auto png = fileBytes(entry.content.data);
            // The blob has to be in place before the record that names it. An entry whose picture
            // cannot be read or put is skipped without a state and tried again at the next start.
            if (!png || !writer.putBlob(entry.contentHash, *png))
                continue;
        }
        // This must come after the picture is read, because it empties an image's data, which held
        // the path until now.
        entry.content = journalContent(entry.content.type, entry.content.data);
        latest = std::max(latest, entry.lastCopiedAt);
        if (const auto record = writer.appendHeldEntry(entry))
            history.applyOwn(*record);
    }
    nameDevice(latest);
}

void SyncJournal::nameDevice(SyncTime at) {
    const auto seen = history.deviceSeen(setup.device);
    if (seen && seen->name == setup.deviceName)
        return;
    // The time lies past the previous naming, so readers take the new name over the old one: with
    // the last naming at 500 and held entries up to 300 the record gets 501. A first naming takes
    // the time of the latest held entry, or 0 without any.
    const SyncTime when = std::max(at, seen ? seen->namedAt + 1 : 0);
    if (!writer.appendDeviceName(setup.deviceName, when))
        return;
    if (history.beginBatch()) {
        history.putDeviceSeen(setup.device, {setup.deviceName, when, std::nullopt});
        // Stores the journal's end as this device's own position together with the name. If the
        // batch is not kept, the old name stays in the history and the next start appends the new
        // one again.
        history.commitBatch(setup.device, writer.end());
    }
}

void SyncJournal::follow(const HistoryChange& change) {
    if (change.contentType == ContentType::File && !setup.fileLists)
        return;
    // Clearing concerns no single entry, so its content type has no say; other changes of this
    // type get no record.
    if (change.contentType == ContentType::Other && change.kind != HistoryChange::Kind::ClearAll)
        return;
    const auto record = append(change);
    if (!record)
        return;
    history.applyOwn(*record);
    // Runs after applyOwn, so the states it looks up already include the record just written. A
    // hash the history has no state for yields no content.
    writer.compactIfLarge([this](const std::string& hash) -> std::optional<EntryContent> {
        const auto state = history.entryState(hash);
        return state ? state->content : std::nullopt;
    });
}

std::optional<Record> SyncJournal::append(const HistoryChange& change) {
    const EntryContent content = journalContent(change.contentType, change.content);
    switch (change.kind) {
    case HistoryChange::Kind::NewEntry:
    case HistoryChange::Kind::Recopy:
        // A recopy puts the blob as well as a new entry does. When that fails no record is
        // written, so no record points at a picture this call failed to store.
        if (change.contentType == ContentType::Image) {
            const auto png = fileBytes(change.content);
            if (!png || !writer.putBlob(change.contentHash, *png)) {
                log.error("The picture of an image entry cannot be put in the sync folder");
                return std::nullopt;
            }
        }
        return writer.appendCopy(change.kind == HistoryChange::Kind::NewEntry ? RecordKind::NewEntry
                                                                              : RecordKind::Recopy,
                                 change.contentHash, content, change.sourceApp, change.at);
    case HistoryChange::Kind::Pin:
        return writer.appendPin(change.contentHash, content, change.at);
    case HistoryChange::Kind::Unpin:
        return writer.appendUnpin(change.contentHash, content, change.at);
    case HistoryChange::Kind::Delete:
        return writer.appendDelete(change.contentHash, change.at);
    case HistoryChange::Kind::ClearAll:
        return writer.appendClearAll(change.at, change.keepPinned);
    }
    return std::nullopt;
}

} // namespace snipwell
