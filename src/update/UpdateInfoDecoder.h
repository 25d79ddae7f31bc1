// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/UpdateError.h"

#include <QByteArray>

#include <cstddef>

namespace snipwell {

// A manifest body larger than this is refused before it is decoded, so a hostile server
// cannot make the program hold an unbounded body.
inline constexpr std::size_t maxManifestSize = std::size_t{1024} * 1024;

// Decodes a manifest: exactly one JSON object whose "latest_version", "update_log" and
// "download_url" are strings; other keys are ignored. Anything else is a DecodingErrorDomain
// error, never a partial record.
UpdateFetchResult decodeUpdateInfo(const QByteArray& body);

} // namespace snipwell
