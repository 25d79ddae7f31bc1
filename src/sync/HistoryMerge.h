// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/EntryState.h"
#include "sync/SyncRecord.h"
#include "sync/SyncedHistory.h"

#include <functional>
#include <optional>
#include <string>

namespace snipwell {

// The rules by which the records of several devices make one history. Every rule is a join
// (a maximum, a minimum, a latest change), so the outcome is the same in whatever order the
// devices' records arrive, and a record applied twice changes nothing:
// - an entry is its content hash; its last-copied time is the latest copy anywhere, its
//   first-copied time the earliest;
// - its copy count is the sum over the devices of each one's own count, which every copy
//   record carries as a running number: a device's copies add up, and the same record read
//   twice counts once;
// - its pin state is the latest pin or unpin (the larger device id wins a tie);
// - a delete at T removes it unless it was copied after T anywhere;
// - a clear-all at T removes it if it was last copied at or before T, unless the clear-all
//   kept pinned entries and it is pinned, or its pin changed after T (an unpin after the
//   clear-all leaves it where it is, as unpinning does).
namespace HistoryMerge {

// What the state says once one entry record of `device` is joined in. Kinds that name no
// entry leave it as it is.
EntryState joined(std::optional<EntryState> state, const DeviceId& device, const Record& record);
ClearMarks joined(ClearMarks marks, const Record& clearAll);
bool isShown(const EntryState& state, const ClearMarks& marks);

// Reads the bytes of an image entry's blob from the folder of `device`.
using BlobLoader =
    std::function<std::optional<std::string>(const DeviceId& device, const std::string& hash)>;

// Applies one record of `device` to the history (within the caller's batch).
void apply(SyncedHistory& history, const DeviceId& device, const Record& record,
           const BlobLoader& blobs);

} // namespace HistoryMerge

} // namespace snipwell
