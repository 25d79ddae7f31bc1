// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/SyncKey.h"

#include "Utils/Log.h"
#include "platform/system/PrivateFiles.h"
#include "sync/SodiumInit.h"

#include <sodium.h>

#include <filesystem>
#include <fstream>

namespace snipwell {

namespace {

// Makes the sync keys from a passphrase and carries them between runs in a key file. derive does
// the costly work once, and save and load keep its result, the master key, as text. Both derive
// and load end in the constructor, which works out the subkeys again, so these are never written
// to the file. checkValue gives a text by which two master keys can be compared without showing
// them.
constexpr Log log("Sync");
// libsodium takes a context of exactly crypto_kdf_CONTEXTBYTES characters, which the eight letters
// fill; the extra one is for the terminating zero. Changing the context or one of the ids below
// gives other subkeys, and what was sealed or named under the old ones no longer matches.
constexpr char kdfContext[crypto_kdf_CONTEXTBYTES + 1] = "snipwell";
constexpr std::uint64_t sealingSubkey = 1;
constexpr std::uint64_t blobNamingSubkey = 2;
constexpr std::uint64_t checkSubkey = 3;
constexpr std::string_view checkText = "snipwell sync key check";
constexpr const char* keyFileHeader = "snipwell-sync-key 1";

std::string hexOf(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a terminating zero, so 16 bytes need 33 characters, and the last
    // is dropped again to leave 32.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

bool fromHex(const std::string& hex, unsigned char* bytes, std::size_t size) {
    std::size_t length = 0;
    // The length is compared first, so a text of the wrong size writes nothing to the buffer. No
    // characters are set to be ignored, so a space or colon among the digits makes the decoding
    // fail.
    return hex.size() == 2 * size &&
           sodium_hex2bin(bytes, size, hex.c_str(), hex.size(), nullptr, &length, nullptr) == 0 &&
           length == size;
}

void deriveSubkey(SyncKey::Bytes& subkey, std::uint64_t id, const SyncKey::Bytes& master) {
    crypto_kdf_derive_from_key(subkey.data(), subkey.size(), id, kdfContext, master.data());
}

} // namespace

SyncKey::SyncKey(const Bytes& master) : master(master) {
    deriveSubkey(sealing, sealingSubkey, master);
    deriveSubkey(blobNaming, blobNamingSubkey, master);
}

SyncKey::~SyncKey() {
    // sodium_memzero is used because a plain memset on memory about to be released may be
    // optimised away.
    sodium_memzero(master.data(), master.size());
    sodium_memzero(sealing.data(), sealing.size());
    sodium_memzero(blobNaming.data(), blobNaming.size());
}

// Each copy holds key bytes of its own and wipes them in its own destructor.
SyncKey::SyncKey(const SyncKey& other) = default;
SyncKey& SyncKey::operator=(const SyncKey& other) = default;

std::optional<SyncKey> SyncKey::derive(std::string_view passphrase,
                                       const KeyParameters& parameters) {
    if (!sodiumReady())
        return std::nullopt;
    Bytes master{};
    // The result depends on the passphrase, the salt and both limits. Devices must agree on all of
    // them to reach the same master key.
    if (crypto_pwhash(master.data(), master.size(), passphrase.data(), passphrase.size(),
                      parameters.salt.data(), parameters.opsLimit,
                      static_cast<std::size_t>(parameters.memLimit),
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        log.error("Cannot derive the sync key (out of memory)");
        return std::nullopt;
    }
    SyncKey key(master);
    // The constructor has copied the bytes, so this buffer would be a leftover second copy of the
    // key.
    sodium_memzero(master.data(), master.size());
    return key;
}

std::string SyncKey::checkValue() const {
    Bytes checkKey{};
    deriveSubkey(checkKey, checkSubkey, master);
    Bytes check{};
    // The fixed text is hashed under a subkey used for nothing else here. Equal master keys give
    // equal values, and the sealing and blob naming subkeys play no part in it.
    crypto_generichash(check.data(), check.size(),
                       reinterpret_cast<const unsigned char*>(checkText.data()), checkText.size(),
                       checkKey.data(), checkKey.size());
    sodium_memzero(checkKey.data(), checkKey.size());
    return hexOf(check.data(), check.size());
}

bool SyncKey::save(const std::string& file, const KeyParameters& parameters) const {
    std::string text = std::string(keyFileHeader) + "\nsalt " +
                       hexOf(parameters.salt.data(), parameters.salt.size()) + "\nkey " +
                       hexOf(master.data(), master.size()) + "\n";
    const std::string folder = std::filesystem::path(file).parent_path();
    auto problem = makePrivateFolder(folder, FolderLinks::Followed);
    // The file is written only once its folder is there, and problem keeps whichever of the two
    // steps failed.
    if (!problem)
        problem = writePrivateFile(file, text);
    // The text holds the master key in hex, so it is wiped whether or not the write succeeded.
    sodium_memzero(text.data(), text.size());
    if (problem)
        log.error("Cannot write the sync key file " + file + ": " + problem->text);
    return !problem;
}

std::optional<SyncKey> SyncKey::load(const std::string& file, const KeyParameters& parameters) {
    if (!sodiumReady())
        return std::nullopt;
    // A key file someone loosened is made private again before it is read.
    tightenPrivateFile(file);
    std::ifstream in(file);
    std::string header;
    std::string saltField;
    std::string salt;
    std::string keyField;
    std::string hex;
    // The header contains a space and is compared as a whole line. The fields after it are read as
    // words, so any white space may part them.
    if (!std::getline(in, header) || header != keyFileHeader ||
        !(in >> saltField >> salt >> keyField >> hex) || saltField != "salt" || keyField != "key")
        return std::nullopt;
    std::array<unsigned char, KeyParameters::saltSize> savedSalt{};
    Bytes master{};
    // The key is decoded only when the saved salt equals the one in the parameters. A file saved
    // under another salt counts as no key.
    const bool valid = fromHex(salt, savedSalt.data(), savedSalt.size()) &&
                       savedSalt == parameters.salt && fromHex(hex, master.data(), master.size());
    sodium_memzero(hex.data(), hex.size());
    if (!valid)
        return std::nullopt;
    SyncKey key(master);
    sodium_memzero(master.data(), master.size());
    return key;
}

} // namespace snipwell
