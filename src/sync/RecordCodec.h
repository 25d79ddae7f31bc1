// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/SyncRecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace snipwell {

// The plain bytes of a record before sealing: a kind byte, then the kind's fields in a fixed
// order (integers little-endian, texts as a 32-bit length and the bytes, a content hash as its
// 32 raw bytes). Knows nothing of keys and files.
namespace RecordCodec {

// Nothing when a kind that names an entry has a content hash that is not 64 lowercase
// hexadecimal digits.
std::optional<std::string> encode(const Record& record);
// The kind named by the first byte; nothing for a kind this version does not know (one a
// newer version wrote).
std::optional<RecordKind> knownKind(std::string_view bytes);
// Nothing when the bytes end early, have bytes left over, name an unknown kind or content
// type, or hold a content hash that is not 32 bytes.
std::optional<Record> decode(std::string_view bytes);

} // namespace RecordCodec

} // namespace snipwell
