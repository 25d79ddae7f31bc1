// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/DeviceId.h"
#include "sync/SyncKey.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace snipwell {

// XChaCha20-Poly1305 (libsodium's crypto_aead_xchacha20poly1305_ietf) over records and blobs,
// with a random nonce for each, and the keyed names of blobs.
//
// A sealed record, as it stands in a segment: a 32-bit little-endian length L, a 24-byte
// nonce, L bytes of ciphertext (the plain record and a 16-byte tag). Its associated data is
// the writing device's id, the segment number and the record's sequence number in the
// segment (each 64-bit little-endian), so a record moved to another place, another order or
// another device's folder no longer opens.
//
// A sealed blob file: "SWBLOB01", the 64-bit little-endian ciphertext length L, a 24-byte
// nonce and L bytes of ciphertext; its associated data is the device id and the blob's name.
namespace Sealing {

constexpr std::size_t lengthBytes = 4;
constexpr std::size_t nonceBytes = 24;
constexpr std::size_t tagBytes = 16;
constexpr std::size_t recordOverhead = lengthBytes + nonceBytes + tagBytes;
// Larger than the largest text a capture records (256 MiB) with its fields; a length above it
// is damage, not a record still arriving.
constexpr std::uint32_t largestCiphertext = 300U << 20;

struct RecordPlace {
    DeviceId device;
    std::uint64_t segment = 0;
    std::uint64_t sequence = 0;
};

std::string sealRecord(const SyncKey& key, const RecordPlace& place, std::string_view plain);
// `frame` is one whole sealed record (length, nonce, ciphertext). Nothing when it does not
// open at this place with this key.
std::optional<std::string> openRecord(const SyncKey& key, const RecordPlace& place,
                                      std::string_view frame);

// The file name of the blob of an entry: 64 hexadecimal digits of a BLAKE2b hash of the
// content hash under the blob-naming key. Without the key it says nothing of the content.
std::string blobName(const SyncKey& key, std::string_view contentHash);

std::string sealBlob(const SyncKey& key, const DeviceId& device, std::string_view name,
                     std::string_view bytes);

enum class BlobState { Complete, Incomplete, Damaged };
// Complete when the bytes hold as much ciphertext as their header says, Incomplete when less
// has arrived so far, Damaged when the header is not a blob's.
BlobState blobState(std::string_view fileBytes);
// The same from the file's first blobHeaderBytes() (fewer when it is shorter) and its size.
BlobState blobState(std::string_view header, std::uint64_t fileSize);
std::size_t blobHeaderBytes();
// Nothing unless the file is complete and opens for this device and name.
std::optional<std::string> openBlob(const SyncKey& key, const DeviceId& device,
                                    std::string_view name, std::string_view fileBytes);

} // namespace Sealing

} // namespace snipwell
