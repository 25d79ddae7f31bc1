// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace snipwell {

// The names a text travels under on a clipboard, the most precise first: the order a read
// prefers them in, and every name an offer of text answers to.
inline constexpr std::array<const char*, 5> textTargets = {
    "text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING", "TEXT"};

// A list of files: URIs one per line, and GNOME's form of it ("copy" and the same URIs).
inline constexpr const char* uriListTarget = "text/uri-list";
inline constexpr const char* gnomeCopiedFilesTarget = "x-special/gnome-copied-files";

} // namespace snipwell
