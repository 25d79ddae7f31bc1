// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/JournalFiles.h"

#include "Utils/Log.h"

#include <cstdio>

namespace snipwell::JournalFiles {

namespace {

constexpr Log log("Sync");
constexpr std::size_t numberDigits = 16;
constexpr std::size_t blobNameDigits = 64;

bool isLowerHex(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string numbered(std::uint64_t number, const char* suffix) {
    char name[numberDigits + 8];
    std::snprintf(name, sizeof name, "%016llx%s", static_cast<unsigned long long>(number), suffix);
    return name;
}

std::optional<std::uint64_t> numberOf(std::string_view name, std::string_view suffix) {
    if (name.size() != numberDigits + suffix.size() || !name.ends_with(suffix))
        return std::nullopt;
    const std::string_view digits = name.substr(0, numberDigits);
    if (!isLowerHex(digits))
        return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : digits)
        number = number << 4 | static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    return number;
}

// Syncthing's markers (.stfolder, .stignore) and temporary files (".syncthing.*.tmp",
// "~syncthing~*"), and the writer's own temporary files (".NAME.XXXXXX"): every hidden name.
bool isSyncEngineName(std::string_view name) {
    return name.starts_with(".") || name.starts_with("~syncthing~");
}

} // namespace

std::string segmentName(std::uint64_t number) {
    return numbered(number, ".seg");
}

std::string snapshotName(std::uint64_t number) {
    return numbered(number, ".snap");
}

std::string deviceFolder(const std::string& syncFolder, const DeviceId& device) {
    return syncFolder + "/" + device.hex();
}

std::string blobFolder(const std::string& deviceFolder) {
    return deviceFolder + "/" + std::string(blobFolderName);
}

Name inDeviceFolder(std::string_view name, bool isFolder) {
    // A hidden name first: Syncthing's temporary file of a conflict copy is no copy yet.
    if (isSyncEngineName(name))
        return {Kind::SyncEngine};
    if (name.find(".sync-conflict-") != std::string_view::npos)
        return {Kind::Conflict};
    if (isFolder)
        return {name == blobFolderName ? Kind::BlobFolder : Kind::Unknown};
    if (const auto number = numberOf(name, ".seg"))
        return {Kind::Segment, *number};
    if (const auto number = numberOf(name, ".snap"))
        return {Kind::Snapshot, *number};
    return {Kind::Unknown};
}

Name inSyncFolder(std::string_view name, bool isFolder) {
    // A hidden name first: Syncthing's temporary file of a conflict copy is no copy yet.
    if (isSyncEngineName(name))
        return {Kind::SyncEngine};
    if (name.find(".sync-conflict-") != std::string_view::npos)
        return {Kind::Conflict};
    if (isFolder && name.size() == 2 * DeviceId::size && isLowerHex(name))
        return {Kind::Device};
    if (!isFolder && name == "snipwell.kdf")
        return {Kind::Parameters};
    return {Kind::Unknown};
}

Name inBlobFolder(std::string_view name) {
    // A hidden name first: Syncthing's temporary file of a conflict copy is no copy yet.
    if (isSyncEngineName(name))
        return {Kind::SyncEngine};
    if (name.find(".sync-conflict-") != std::string_view::npos)
        return {Kind::Conflict};
    if (name.size() == blobNameDigits && isLowerHex(name))
        return {Kind::Blob};
    return {Kind::Unknown};
}

bool IgnoredFiles::passOver(const std::string& path, Kind kind) {
    if (kind == Kind::SyncEngine)
        return true;
    if (kind != Kind::Conflict && kind != Kind::Unknown)
        return false;
    if (noticed.insert(path).second)
        log.info("Ignoring " + path +
                 (kind == Kind::Conflict ? ": a sync conflict copy" : ": not a sync journal file"));
    return true;
}

} // namespace snipwell::JournalFiles
