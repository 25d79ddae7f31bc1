// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace snipwell {

// Where a reader of one device's journal goes on: the segment, the byte offset of the next
// record in it and that record's sequence number. Segment 0 is the start, before any.
struct ReadPosition {
    std::uint64_t segment = 0;
    std::uint64_t offset = 0;
    std::uint64_t sequence = 0;

    bool operator==(const ReadPosition&) const = default;
};

} // namespace snipwell
