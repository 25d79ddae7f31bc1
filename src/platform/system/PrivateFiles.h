// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snipwell {

// Folders and files that only their owner can read (0700 and 0600, whatever the umask), made
// and written without following symbolic links. The history holds passwords nobody marked,
// tokens and private messages; another local user must read none of it, and a link planted in
// its folders must not turn a write or a removal onto a file elsewhere.

// Why a file operation failed: the errno value (ELOOP for a link where none may be, ENOTDIR
// for a file where a folder belongs, EPERM for an item of another user) and the reason as a
// text: the system's own ("No space left on device") or one of ours ("it is a symbolic link").
struct FileProblem {
    int errorNumber = 0;
    std::string text;
};

// Whether a symbolic link may stand in for a folder. The history's own folder may be a link
// the user made (to keep it on another disk); the image folders never are.
enum class FolderLinks { Followed, Refused };

// Creates the folder (missing parents with the usual mode) as 0700, or takes from an existing
// one every permission of group and others. Fails when a file or a refused link stands there or the
// folder belongs to another user.
std::optional<FileProblem> makePrivateFolder(const std::string& path, FolderLinks links);

// Creates an empty file as 0600 when it is missing, or takes from an existing one every
// permission of group and others.
// Fails when a link, a folder or another user's file stands there.
std::optional<FileProblem> makePrivateFile(const std::string& path);

// Takes every permission of group and others from the file when it exists; a missing file
// or a link (left as it is) is no failure.
std::optional<FileProblem> tightenPrivateFile(const std::string& path);

// Replaces the file with exactly these bytes, atomically: a 0600 file beside it is written,
// synced and renamed over the old name, so a reader sees the old or the new file and a link at
// that name is replaced, never written through.
std::optional<FileProblem> writePrivateFile(const std::string& path, std::string_view bytes);

// True when a symbolic link stands at the path (dangling or not).
bool isSymbolicLink(const std::string& path);

// Moves the item to a new name that nothing uses yet; fails instead of replacing anything.
std::optional<FileProblem> moveAside(const std::string& from, const std::string& to);

// An entry of a folder as seen without following links.
struct FolderEntry {
    std::string name;
    bool isFolder = false;
    // Seconds since 1970 of the last change of its contents.
    std::int64_t modifiedAt = 0;
};

// The entries of a folder that is a real folder (not a link), "." and ".." left out, in name
// order whatever the file system's own; empty when it is missing, a link or unreadable.
std::vector<FolderEntry> listFolder(const std::string& path);

// Removes a file or a link (never what a link points to) from a real folder; a missing entry
// is no failure. Refuses folders.
std::optional<FileProblem> removeFromFolder(const std::string& folder, const std::string& name);

} // namespace snipwell
