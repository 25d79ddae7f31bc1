// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utils/SHA256Helper.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

namespace snipwell {

namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// Computes SHA-256 through OpenSSL's EVP interface and writes the digest as hexadecimal text, high
// half of each byte first, so 0xa1 becomes "a1". The overloads for text and views all end in the
// one that takes a pointer and a length.
std::string toHex(const unsigned char* bytes, unsigned int length) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(std::size_t{length} * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(digits[bytes[i] >> 4]);
        hex.push_back(digits[bytes[i] & 0x0f]);
    }
    return hex;
}

} // namespace

std::string sha256Hex(const void* data, std::size_t length) {
    // Owned by the smart pointer, so each early return frees it.
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};
    // The whole length goes to the digest; EVP takes a size_t, so nothing is cut at 4 GiB.
    if (length > 0 && EVP_DigestUpdate(context.get(), data, length) != 1)
        return {};
    // Room for the largest digest EVP can produce; digestLength reports the 32 bytes used, which
    // become 64 digits.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &digestLength) != 1)
        return {};
    return toHex(digest.data(), digestLength);
}

std::string sha256Hex(std::string_view bytes) {
    return sha256Hex(bytes.data(), bytes.size());
}

std::string sha256(std::string_view text) {
    return sha256Hex(text);
}

} // namespace snipwell
