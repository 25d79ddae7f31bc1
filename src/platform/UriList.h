// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <string>
#include <vector>

namespace snipwell {

// The absolute paths of the local file URLs in a text/uri-list, percent-decoded to the bytes
// of the file name, in the given order. Comment lines, other schemes, remote hosts and URLs
// without an absolute path are left out.
std::vector<std::string> localFilePathsFromUriList(const QByteArray& uriList);

// The same for x-special/gnome-copied-files: a first line "copy" or "cut", then one URI a line.
std::vector<std::string> localFilePathsFromGnomeCopiedFiles(const QByteArray& copiedFiles);

// A text/uri-list naming the files (absolute paths), lines ended by CR LF.
QByteArray uriListFromPaths(const std::vector<std::string>& paths);

// An x-special/gnome-copied-files offer that copies the files.
QByteArray gnomeCopiedFilesFromPaths(const std::vector<std::string>& paths);

} // namespace snipwell
