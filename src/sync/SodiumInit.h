// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace snipwell {

// Initialises libsodium once for the whole program; false when it cannot be (no entropy
// source), in which case nothing of the sync folder may be read or written.
bool sodiumReady();

} // namespace snipwell
