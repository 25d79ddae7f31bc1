// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/KeyParameters.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace snipwell {

// The secret of one sync folder: a 32-byte key derived from the passphrase with Argon2id, and
// the subkeys libsodium's crypto_kdf makes from it (one seals records and blobs, one names
// blobs, one makes the check value). The passphrase itself is never kept. Wiped from memory
// when it goes.
class SyncKey final {
public:
    static constexpr std::size_t size = 32;
    using Bytes = std::array<unsigned char, size>;

    // Argon2id over the passphrase with the parameters' salt and limits; slow by design (about
    // a second with the Moderate limits). Nothing when libsodium fails (out of memory).
    static std::optional<SyncKey> derive(std::string_view passphrase,
                                         const KeyParameters& parameters);

    // The key file: "snipwell-sync-key 1", then "salt <hex>" (the parameters it was derived
    // with) and "key <hex>", written 0600 and atomically in a 0700 folder made when missing.
    // False (logged) when it cannot be.
    bool save(const std::string& file, const KeyParameters& parameters) const;
    // The key kept in `file` for these parameters; nothing when the file is missing, damaged
    // or was derived with another salt (the folder was set up again meanwhile).
    static std::optional<SyncKey> load(const std::string& file, const KeyParameters& parameters);

    // 64 hexadecimal digits that equal the folder's KeyParameters::check for the right key.
    std::string checkValue() const;

    const Bytes& sealingKey() const { return sealing; }
    const Bytes& blobNamingKey() const { return blobNaming; }

    ~SyncKey();
    SyncKey(const SyncKey& other);
    SyncKey& operator=(const SyncKey& other);

private:
    explicit SyncKey(const Bytes& master);

    Bytes master{};
    Bytes sealing{};
    Bytes blobNaming{};
};

} // namespace snipwell
