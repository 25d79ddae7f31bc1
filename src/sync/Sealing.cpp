// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/Sealing.h"

#include "sync/SodiumInit.h"

#include <sodium.h>

namespace snipwell::Sealing {

namespace {

// Encrypts records and blobs so that they open only with the same key and in the same place.
// sealRecord and sealBlob build associated data from the place or the name, pass it to seal and
// put a length before the nonce and ciphertext; openRecord and openBlob check that length, build
// the same data again and call open. The associated data is not stored, so both sides must form it
// byte for byte alike. The assertions tie the sizes in the header to libsodium's.
static_assert(nonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(tagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(SyncKey::size == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

constexpr std::string_view blobMagic = "SWBLOB01";
constexpr std::size_t blobLengthBytes = 8;

// Keeps the lowest `bytes` bytes of the value, lowest first: 300 in four bytes is 2c 01 00 00.
void appendNumber(std::string& out, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// The caller must have made sure that offset + size lies within the bytes. Going through unsigned
// char keeps a byte of 0x80 or more from spreading its sign over the higher ones.
std::uint64_t numberAt(std::string_view bytes, std::size_t offset, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[offset + i]))
                 << (8 * i);
    return value;
}

const unsigned char* unsignedBytes(std::string_view bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

// Both numbers have a fixed width, so segment 1, sequence 23 cannot give the same data as segment
// 12, sequence 3.
std::string recordData(const RecordPlace& place) {
    std::string data(reinterpret_cast<const char*>(place.device.bytes.data()),
                     place.device.bytes.size());
    appendNumber(data, place.segment, 8);
    appendNumber(data, place.sequence, 8);
    return data;
}

std::string blobData(const DeviceId& device, std::string_view name) {
    std::string data(reinterpret_cast<const char*>(device.bytes.data()), device.bytes.size());
    data.append(name);
    return data;
}

// The nonce followed by the ciphertext of `plain`.
std::string seal(const SyncKey& key, std::string_view data, std::string_view plain) {
    std::string out(nonceBytes + plain.size() + tagBytes, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // The nonce is drawn anew for each call, straight into the front of the output. Using one
    // twice under the same key would break the cipher's secrecy; 24 random bytes make a repeat
    // negligible.
    randombytes_buf(nonce, nonceBytes);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + nonceBytes, &written, unsignedBytes(plain),
                                               plain.size(), unsignedBytes(data), data.size(),
                                               nullptr, nonce, key.sealingKey().data());
    return out;
}

// `sealed` is the nonce followed by the ciphertext.
std::optional<std::string> open(const SyncKey& key, std::string_view data,
                                std::string_view sealed) {
    // Keeps the subtraction below from wrapping: 40 sealed bytes are an empty plain text, 39
    // cannot be one.
    if (sealed.size() < nonceBytes + tagBytes)
        return std::nullopt;
    std::string plain(sealed.size() - nonceBytes - tagBytes, '\0');
    unsigned long long length = 0;
    const unsigned char* nonce = unsignedBytes(sealed);
    // The tag covers the ciphertext and the associated data, so a wrong key, another place and a
    // changed byte all end here alike, and no part of the text is returned.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr, nonce + nonceBytes,
            sealed.size() - nonceBytes, unsignedBytes(data), data.size(), nonce,
            key.sealingKey().data()) != 0)
        return std::nullopt;
    return plain;
}

} // namespace

std::string sealRecord(const SyncKey& key, const RecordPlace& place, std::string_view plain) {
    sodiumReady();
    const std::string sealed = seal(key, recordData(place), plain);
    std::string frame;
    frame.reserve(lengthBytes + sealed.size());
    // The length counts the ciphertext with its tag but not the nonce: 10 plain bytes give 50
    // sealed ones, a length of 26 and a frame of 54.
    appendNumber(frame, sealed.size() - nonceBytes, lengthBytes);
    frame.append(sealed);
    return frame;
}

std::optional<std::string> openRecord(const SyncKey& key, const RecordPlace& place,
                                      std::string_view frame) {
    // The length must fit the frame exactly, neither short nor with bytes left over. In a frame
    // too short for a nonce the subtraction wraps, but open still turns away anything below 40
    // sealed bytes.
    if (frame.size() < lengthBytes ||
        numberAt(frame, 0, lengthBytes) != frame.size() - lengthBytes - nonceBytes)
        return std::nullopt;
    return open(key, recordData(place), frame.substr(lengthBytes));
}

// No random part goes in, so the same key and content hash give the same name each time and a blob
// can be found again by it. The hash's text is what is digested, so its spelling matters.
std::string blobName(const SyncKey& key, std::string_view contentHash) {
    unsigned char hash[32];
    crypto_generichash(hash, sizeof hash, unsignedBytes(contentHash), contentHash.size(),
                       key.blobNamingKey().data(), key.blobNamingKey().size());
    // 64 digits and the closing zero that sodium_bin2hex writes.
    char hex[2 * sizeof hash + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

std::string sealBlob(const SyncKey& key, const DeviceId& device, std::string_view name,
                     std::string_view bytes) {
    sodiumReady();
    const std::string sealed = seal(key, blobData(device, name), bytes);
    std::string file(blobMagic);
    appendNumber(file, sealed.size() - nonceBytes, blobLengthBytes);
    file.append(sealed);
    return file;
}

std::size_t blobHeaderBytes() {
    return blobMagic.size() + blobLengthBytes;
}

BlobState blobState(std::string_view fileBytes) {
    return blobState(fileBytes.substr(0, blobHeaderBytes()), fileBytes.size());
}

// `header` must hold all blobHeaderBytes() once the file is that long, since the length is read
// from its end.
BlobState blobState(std::string_view header, std::uint64_t fileSize) {
    // Asked the other way round, whether the magic begins with what has arrived: "SWB" or an empty
    // file is Incomplete, "XYZ" is Damaged.
    if (fileSize < blobHeaderBytes())
        return blobMagic.starts_with(header.substr(0, blobMagic.size())) ? BlobState::Incomplete
                                                                         : BlobState::Damaged;
    if (!header.starts_with(blobMagic))
        return BlobState::Damaged;
    const std::uint64_t length = numberAt(header, blobMagic.size(), blobLengthBytes);
    const std::uint64_t have = fileSize - blobHeaderBytes();
    // With a length of 26 the file needs 16 + 24 + 26 = 66 bytes: 65 are Incomplete, 66 Complete,
    // 67 Damaged.
    if (have < nonceBytes + length)
        return BlobState::Incomplete;
    return have == nonceBytes + length ? BlobState::Complete : BlobState::Damaged;
}

std::optional<std::string> openBlob(const SyncKey& key, const DeviceId& device,
                                    std::string_view name, std::string_view fileBytes) {
    if (blobState(fileBytes) != BlobState::Complete)
        return std::nullopt;
    return open(key, blobData(device, name), fileBytes.substr(blobHeaderBytes()));
}

} // namespace snipwell::Sealing
