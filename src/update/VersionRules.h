// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace snipwell {

// True when `remote` is strictly newer than `newerThan`. Versions are full-stop separated
// components compared numerically, first difference deciding; a missing component, or one that
// is not a plain decimal integer ("v2", "3-beta", " 1", an overflow), counts as 0.
bool isRemoteVersion(std::string_view remote, std::string_view newerThan);

// The running program's version, "0.0.0" when it has none.
std::string localVersionString();

} // namespace snipwell
