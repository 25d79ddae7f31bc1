// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace snipwell {

// How the sync key is derived from the passphrase: Argon2id's salt and limits, and a check
// value that tells a right passphrase from a wrong one before any record is read. The first
// device writes them into the sync folder's "snipwell.kdf", a small text file:
//
//   snipwell-kdf 1
//   algorithm argon2id13
//   opslimit 3
//   memlimit 268435456
//   salt <32 hexadecimal digits>
//   check <64 hexadecimal digits>
//
// The first line names the format and its version; a reader refuses any other version.
struct KeyParameters {
    static constexpr int version = 1;
    static constexpr std::size_t saltSize = 16;

    std::uint64_t opsLimit = 0;
    std::uint64_t memLimit = 0;
    std::array<unsigned char, saltSize> salt{};
    // A keyed hash of a fixed text under the derived key (SyncKey::checkValue); empty until
    // the first device has derived it.
    std::string check;

    bool operator==(const KeyParameters&) const = default;
};

// The strengths libsodium names: Interactive (64 MiB, 2 passes) and Moderate (256 MiB, 3
// passes). The program derives once per passphrase, so it takes Moderate.
enum class KeyStrength { Interactive, Moderate };

// Fresh parameters with a random salt and no check value yet.
KeyParameters newKeyParameters(KeyStrength strength);

std::string formatKeyParameters(const KeyParameters& parameters);
// Nothing unless the text is the format above, version 1, with limits libsodium accepts.
std::optional<KeyParameters> parseKeyParameters(const std::string& text);

// The parameters file of a sync folder.
std::string keyParametersFile(const std::string& syncFolder);

} // namespace snipwell
