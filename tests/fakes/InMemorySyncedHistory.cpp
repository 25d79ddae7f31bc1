// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/InMemorySyncedHistory.h"

namespace snipwell {

// Keeps a synced history in maps and can put a refused batch back as it was. beginBatch starts a
// fresh undo record with the current marks, and putEntryState saves what a hash had through
// remember before changing it. Entry and mark changes can therefore be read before the commit,
// while device records wait in pendingDevices until commitBatch accepts them.
std::optional<EntryState> InMemorySyncedHistory::entryState(const std::string& contentHash) {
    const auto found = states.find(contentHash);
    if (found == states.end())
        return std::nullopt;
    return found->second;
}

void InMemorySyncedHistory::remember(const std::string& contentHash) {
    // The first save of a hash in a batch stands: a second would replace the value from before the
    // batch with one written during it.
    if (undo.states.count(contentHash))
        return;
    // An empty optional records that the hash was absent, which tells a refused commit to erase it
    // rather than restore it.
    undo.states[contentHash] = entryState(contentHash);
    const auto image = images.find(contentHash);
    undo.images[contentHash] =
        image == images.end() ? std::nullopt : std::optional<std::string>(image->second);
}

void InMemorySyncedHistory::putEntryState(const EntryState& state, const ImageBytes& image) {
    remember(state.contentHash);
    states[state.contentHash] = state;
    if (!state.content) {
        images.erase(state.contentHash);
        return;
    }
    // The image function is called only for an image entry with no bytes held, so putting the same
    // hash again keeps the first bytes.
    if (state.content->type == ContentType::Image && !images.count(state.contentHash) && image) {
        if (auto bytes = image())
            images[state.contentHash] = *bytes;
    }
}

std::vector<EntryState> InMemorySyncedHistory::shownEntriesCopiedUpTo(SyncTime at) {
    std::vector<EntryState> list;
    for (const auto& [hash, state] : states) {
        if (state.content && state.lastCopiedAt && *state.lastCopiedAt <= at)
            list.push_back(state);
    }
    return list;
}

std::optional<DeviceSeen> InMemorySyncedHistory::deviceSeen(const DeviceId& device) {
    const auto found = devices.find(device);
    if (found == devices.end())
        return std::nullopt;
    return found->second;
}

ReadPosition InMemorySyncedHistory::readPosition(const DeviceId& device) {
    const auto found = positions.find(device);
    return found == positions.end() ? ReadPosition{} : found->second;
}

bool InMemorySyncedHistory::beginBatch() {
    undo = {{}, {}, marks};
    return true;
}

bool InMemorySyncedHistory::commitBatch(const DeviceId& device, const ReadPosition& position) {
    if (!commitsAccepted) {
        for (const auto& [hash, state] : undo.states) {
            if (state)
                states[hash] = *state;
            else
                states.erase(hash);
        }
        for (const auto& [hash, bytes] : undo.images) {
            if (bytes)
                images[hash] = *bytes;
            else
                images.erase(hash);
        }
        marks = undo.marks;
        // These records never reached devices, so dropping them is the whole undo.
        pendingDevices.clear();
        return false;
    }
    for (const auto& [id, seen] : pendingDevices)
        devices[id] = seen;
    pendingDevices.clear();
    positions[device] = position;
    ++commits;
    return true;
}

std::map<std::string, EntryState> InMemorySyncedHistory::shown() const {
    std::map<std::string, EntryState> list;
    for (const auto& [hash, state] : states) {
        if (state.content)
            list.emplace(hash, state);
    }
    return list;
}

} // namespace snipwell
