// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/KeyParameters.h"

#include "Utils/IntegerParse.h"
#include "sync/SodiumInit.h"

#include <sodium.h>

#include <sstream>

namespace snipwell {

namespace {

// Creates the key derivation parameters and turns them into text and back. The text is split at
// white space into a first line with name and version, then pairs of field and value in whatever
// order. formatKeyParameters writes what it is given, while parseKeyParameters does the checking:
// it hands out parameters only when the algorithm, salt, check value and both limits pass.
constexpr const char* formatName = "snipwell-kdf";
constexpr const char* algorithmName = "argon2id13";
constexpr std::size_t checkHexSize = 64;

// sodium_bin2hex also writes a closing zero byte, which needs the extra place and is then dropped:
// 16 bytes take a buffer of 33 and give 32 digits.
std::string hexOf(const unsigned char* bytes, std::size_t size) {
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

bool isLowerHex(const std::string& text) {
    return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A limit as written, or 0 (below every minimum) for anything but a positive integer.
std::uint64_t limitOf(const std::string& value) {
    const auto number = parseDecimalInteger(value);
    return number && *number > 0 ? static_cast<std::uint64_t>(*number) : 0;
}

} // namespace

// Both limits come from the same strength. The check value stays empty because it needs the
// derived key.
KeyParameters newKeyParameters(KeyStrength strength) {
    KeyParameters parameters;
    const bool moderate = strength == KeyStrength::Moderate;
    parameters.opsLimit =
        moderate ? crypto_pwhash_OPSLIMIT_MODERATE : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    parameters.memLimit =
        moderate ? crypto_pwhash_MEMLIMIT_MODERATE : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (sodiumReady())
        randombytes_buf(parameters.salt.data(), parameters.salt.size());
    return parameters;
}

std::string formatKeyParameters(const KeyParameters& parameters) {
    std::ostringstream out;
    out << formatName << ' ' << KeyParameters::version << '\n'
        << "algorithm " << algorithmName << '\n'
        << "opslimit " << parameters.opsLimit << '\n'
        << "memlimit " << parameters.memLimit << '\n'
        << "salt " << hexOf(parameters.salt.data(), parameters.salt.size()) << '\n';
    // Left out while empty: a field name with no value after it would make parseKeyParameters
    // refuse the text.
    if (!parameters.check.empty())
        out << "check " << parameters.check << '\n';
    return out.str();
}

std::optional<KeyParameters> parseKeyParameters(const std::string& text) {
    std::istringstream in(text);
    std::string name;
    int version = 0;
    if (!(in >> name >> version) || name != formatName || version != KeyParameters::version)
        return std::nullopt;
    KeyParameters parameters;
    std::string algorithm;
    std::string salt;
    // An unknown field is read with its value and passed over, and of a repeated field the last
    // value counts. A missing limit stays 0 and fails the range check below.
    for (std::string field; in >> field;) {
        std::string value;
        if (!(in >> value))
            return std::nullopt;
        if (field == "algorithm")
            algorithm = value;
        else if (field == "opslimit")
            parameters.opsLimit = limitOf(value);
        else if (field == "memlimit")
            parameters.memLimit = limitOf(value);
        else if (field == "salt")
            salt = value;
        else if (field == "check")
            parameters.check = value;
    }
    std::size_t saltLength = 0;
    // The length is checked before decoding and the decoded size after it, so exactly 32 digits
    // must fill all 16 bytes.
    if (algorithm != algorithmName || salt.size() != 2 * KeyParameters::saltSize ||
        sodium_hex2bin(parameters.salt.data(), parameters.salt.size(), salt.c_str(), salt.size(),
                       nullptr, &saltLength, nullptr) != 0 ||
        saltLength != KeyParameters::saltSize)
        return std::nullopt;
    // The check value may be missing. When present it must be in lower case, since setUpSyncKey
    // compares it as text, where "AB" and "ab" would differ.
    if (!parameters.check.empty() &&
        (parameters.check.size() != checkHexSize || !isLowerHex(parameters.check)))
        return std::nullopt;
    // The limits come from a file in a shared folder, so they are held to libsodium's range before
    // a derivation uses them.
    if (parameters.opsLimit < crypto_pwhash_OPSLIMIT_MIN ||
        parameters.opsLimit > crypto_pwhash_OPSLIMIT_MAX ||
        parameters.memLimit < crypto_pwhash_MEMLIMIT_MIN ||
        parameters.memLimit > crypto_pwhash_MEMLIMIT_MAX)
        return std::nullopt;
    return parameters;
}

std::string keyParametersFile(const std::string& syncFolder) {
    return syncFolder + "/snipwell.kdf";
}

} // namespace snipwell
