// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace snipwell {

// SHA-256 of the bytes as 64 lowercase hexadecimal digits. Inputs of any size are hashed whole.
// Empty only if the digest itself cannot be computed (no SHA-256 in the crypto library).
std::string sha256Hex(const void* data, std::size_t length);
std::string sha256Hex(std::string_view bytes);

// SHA-256 of a text's UTF-8 bytes, written as sha256Hex writes it.
std::string sha256(std::string_view text);

} // namespace snipwell
