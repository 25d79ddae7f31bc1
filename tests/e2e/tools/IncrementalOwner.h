// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

// Takes the CLIPBOARD selection with one target, UTF8_STRING, and answers every request for it
// with an incremental (INCR) transfer of `total` bytes of "x", announced as such, in chunks of
// 64 KiB, each `pace` after the reader deleted the one before; without `total`, a transfer
// that never ends (announced as one chunk). Prints "owner: ready", "owner: served UTF8_STRING"
// and "owner: sending"; once another client takes the selection over, "owner: lost the
// selection", and it goes on with the transfer under way until it is terminated.
int serveIncremental(std::optional<std::size_t> total, std::chrono::milliseconds pace);
