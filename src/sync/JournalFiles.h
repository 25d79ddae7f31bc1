// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/DeviceId.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace snipwell {

// The names of a sync folder's files, and what a name found there is. A sync folder holds
// "snipwell.kdf" and one sub-folder per device, named by its id; a device's folder holds its
// segments ("<16 hex digits>.seg"), at most one current snapshot ("<16 hex digits>.snap", a
// segment whose records replace every segment below its number) and "blobs/" with one file
// per image, named by Sealing::blobName. Each segment starts with an 8-byte header naming the
// format and its version, then sealed records follow.
namespace JournalFiles {

constexpr std::string_view segmentHeader = "SWJRNL01";
constexpr std::string_view blobFolderName = "blobs";

enum class Kind {
    Segment,
    Snapshot,
    BlobFolder,
    Blob,
    Device,
    Parameters,
    // What a sync engine keeps beside the files (.stfolder, .stignore, temporary files) and
    // the writer's own temporary files, every hidden name: passed over without a word.
    SyncEngine,
    // A copy Syncthing made when two devices changed one file.
    Conflict,
    Unknown,
};

struct Name {
    Kind kind = Kind::Unknown;
    // The segment or snapshot number.
    std::uint64_t number = 0;
};

std::string segmentName(std::uint64_t number);
std::string snapshotName(std::uint64_t number);
std::string deviceFolder(const std::string& syncFolder, const DeviceId& device);
std::string blobFolder(const std::string& deviceFolder);

// What a name in a device's folder is (Segment, Snapshot, BlobFolder or another kind).
Name inDeviceFolder(std::string_view name, bool isFolder);
// What a name at the top of the sync folder is (Device, Parameters or another kind).
Name inSyncFolder(std::string_view name, bool isFolder);
// What a name in a blob folder is (Blob or another kind).
Name inBlobFolder(std::string_view name);

// Logs each conflict copy and unknown file once ("Ignoring PATH: ..."), however often a
// folder is listed again.
class IgnoredFiles final {
public:
    // True when the name is to be passed over (it was of kind Conflict, Unknown or
    // SyncEngine).
    bool passOver(const std::string& path, Kind kind);

private:
    std::set<std::string> noticed;
};

} // namespace JournalFiles

} // namespace snipwell
