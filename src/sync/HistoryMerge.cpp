// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/HistoryMerge.h"

#include <algorithm>

namespace snipwell::HistoryMerge {

namespace {

// Folds the records of several devices into one state per entry and decides which entries are
// shown. For an entry record, apply fetches the stored state, joins the record in, asks isShown
// with the current clear marks and puts the state back, without its content if the entry is
// hidden. A clear-all moves a mark first and then judges the shown entries it may reach by the new
// marks.
void joinContent(EntryState& state, const DeviceId& device,
                 const std::optional<EntryContent>& content) {
    // The first content stays, together with its device: putWithImage looks for the blob in the
    // folder of contentDevice, so the two must change together.
    if (content && !state.content) {
        state.content = content;
        state.contentDevice = device;
    }
}

void joinCopy(EntryState& state, const DeviceId& device, SyncTime first, SyncTime last,
              const std::string& sourceApp, std::int64_t count) {
    // An absent time falls back to the new one, so the first copy seen sets it.
    state.firstCopiedAt = std::min(state.firstCopiedAt.value_or(first), first);
    // At equal times the larger device id wins, so both arrival orders give the same source app.
    // The >= also lets a device's later record replace its own earlier one.
    if (!state.lastCopiedAt || last > *state.lastCopiedAt ||
        (last == *state.lastCopiedAt && device >= state.lastCopiedBy)) {
        state.lastCopiedAt = last;
        state.lastCopiedBy = device;
        state.sourceApp = sourceApp;
    }
    // The count is a running total and not an increment: 3, then 5, then 3 again leaves 5. A
    // device not seen before starts at 0.
    std::int64_t& own = state.copyCounts[device];
    own = std::max(own, count);
}

void joinPin(EntryState& state, const DeviceId& device, const PinChange& change) {
    // Of one device the later record wins a tie: its records arrive in the order made.
    if (!state.pin || change.at > state.pin->at ||
        (change.at == state.pin->at && device >= state.pinnedBy)) {
        state.pin = change;
        state.pinnedBy = device;
    }
}

void joinDelete(EntryState& state, SyncTime at) {
    state.deletedAt = std::max(state.deletedAt.value_or(at), at);
}

void joinSummary(EntryState& state, const DeviceId& device, const Record& record) {
    joinContent(state, device, record.content);
    // A summary without a last copy time adds neither a copy nor a count. Without a first time,
    // the last one stands in for it.
    if (record.lastCopiedAt)
        joinCopy(state, device, record.firstCopiedAt.value_or(*record.lastCopiedAt),
                 *record.lastCopiedAt, record.sourceApp, record.copyCount);
    if (record.pin)
        joinPin(state, device, *record.pin);
    if (record.deletedAt)
        joinDelete(state, *record.deletedAt);
}

bool namesEntry(RecordKind kind) {
    switch (kind) {
    case RecordKind::NewEntry:
    case RecordKind::Recopy:
    case RecordKind::Pin:
    case RecordKind::Unpin:
    case RecordKind::Delete:
    case RecordKind::Summary:
        return true;
    case RecordKind::ClearAll:
    case RecordKind::Snapshot:
    case RecordKind::SegmentEnd:
    case RecordKind::DeviceName:
        break;
    }
    return false;
}

void putWithImage(SyncedHistory& history, const EntryState& state, const BlobLoader& blobs) {
    // The lambda holds references to state and blobs, so it is valid only while this call runs and
    // must not be kept by the history.
    history.putEntryState(state, [&blobs, &state]() -> std::optional<std::string> {
        if (!blobs)
            return std::nullopt;
        return blobs(state.contentDevice, state.contentHash);
    });
}

} // namespace

EntryState joined(std::optional<EntryState> current, const DeviceId& device, const Record& record) {
    // The work is done on a copy, so that the kinds that name no entry can return current without
    // the record's hash.
    EntryState state = current.value_or(EntryState{});
    state.contentHash = record.contentHash;
    switch (record.kind) {
    case RecordKind::NewEntry:
    case RecordKind::Recopy:
        joinContent(state, device, record.content);
        joinCopy(state, device, record.at, record.at, record.sourceApp, record.copyCount);
        break;
    case RecordKind::Pin:
        joinContent(state, device, record.content);
        joinPin(state, device, {true, record.at});
        break;
    case RecordKind::Unpin:
        joinContent(state, device, record.content);
        joinPin(state, device, {false, record.at});
        break;
    // Only the time is joined here; the content is dropped in apply, once isShown has compared
    // that time with the latest copy.
    case RecordKind::Delete:
        joinDelete(state, record.at);
        break;
    case RecordKind::Summary:
        joinSummary(state, device, record);
        break;
    case RecordKind::ClearAll:
    case RecordKind::Snapshot:
    case RecordKind::SegmentEnd:
    case RecordKind::DeviceName:
        return current.value_or(EntryState{});
    }
    return state;
}

ClearMarks joined(ClearMarks marks, const Record& clearAll) {
    if (clearAll.kind != RecordKind::ClearAll)
        return marks;
    // Each kind of clear-all has its own mark, which only moves forward: a mark at 50 stays there
    // when a clear-all made at 40 arrives late.
    std::optional<SyncTime>& mark = clearAll.keepPinned ? marks.unpinned : marks.all;
    mark = std::max(mark.value_or(clearAll.at), clearAll.at);
    return marks;
}

bool isShown(const EntryState& state, const ClearMarks& marks) {
    // A pin record can bring content before any copy is known; such an entry stays hidden until a
    // copy time arrives.
    if (!state.content || !state.lastCopiedAt)
        return false;
    const SyncTime last = *state.lastCopiedAt;
    // A copy made at the very time of the delete goes with it: after a delete at 100, a last copy
    // at 100 is hidden and one at 101 is shown.
    if (state.deletedAt && last <= *state.deletedAt)
        return false;
    if (marks.all && last <= *marks.all)
        return false;
    if (!marks.unpinned || last > *marks.unpinned)
        return true;
    // Kept pinned: pinned now, or its pin changed after the clear-all (someone had it then;
    // an unpin does not take it out of a history).
    return state.pin && (state.pin->pinned || state.pin->at > *marks.unpinned);
}

void apply(SyncedHistory& history, const DeviceId& device, const Record& record,
           const BlobLoader& blobs) {
    if (record.kind == RecordKind::ClearAll) {
        const ClearMarks marks = joined(history.clearMarks(), record);
        history.putClearMarks(marks);
        for (EntryState state : history.shownEntriesCopiedUpTo(record.at)) {
            // Being copied early enough does not settle it: a pinned entry outlives a clear-all
            // that keeps pins.
            if (isShown(state, marks))
                continue;
            state.content.reset();
            putWithImage(history, state, blobs);
        }
        return;
    }
    if (!namesEntry(record.kind))
        return;
    EntryState state = joined(history.entryState(record.contentHash), device, record);
    // The times and counts are stored even for a hidden entry. If a delete at 20 arrives before
    // the copy made at 10, the stored delete time makes this line drop the copy's content.
    if (!isShown(state, history.clearMarks()))
        state.content.reset();
    putWithImage(history, state, blobs);
}

} // namespace snipwell::HistoryMerge
