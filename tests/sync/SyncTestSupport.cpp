// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncTestSupport.h"

#include "Utils/SHA256Helper.h"
#include "sync/JournalFiles.h"

#include <sodium.h>

#include <fstream>
#include <iterator>

namespace snipwell::testing {

namespace fs = std::filesystem;

// Gives the sync tests their keys, device ids, file helpers and a temporary sync folder. Keys use
// libsodium's lowest cost limits and a fixed salt, so deriving is quick and the same passphrase
// gives the same key in writer and reader. SyncFolderTest makes the folder when a test starts and
// removes it at the end.
KeyParameters quickKeyParameters() {
    KeyParameters parameters;
    parameters.opsLimit = crypto_pwhash_OPSLIMIT_MIN;
    parameters.memLimit = crypto_pwhash_MEMLIMIT_MIN;
    parameters.salt.fill(0x5a);
    return parameters;
}

SyncKey keyOf(const std::string& passphrase) {
    return SyncKey::derive(passphrase, quickKeyParameters()).value();
}

// Derived once, on first use, and kept until the program ends, so callers may hold on to the
// reference.
const SyncKey& testKey() {
    static const SyncKey key = keyOf("correct horse");
    return key;
}

// Fills every byte with the number, so ids sort in the order of their numbers.
DeviceId deviceNumber(unsigned char number) {
    DeviceId id;
    id.bytes.fill(number);
    return id;
}

std::string hashOf(const std::string& text) {
    return sha256(text);
}

EntryContent textContent(const std::string& text) {
    return {ContentType::Text, text};
}

// Reads without newline translation. A file that cannot be opened gives an empty string.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// mkdtemp writes the final name over the X's in the string itself, so the root is taken from it
// afterwards, and only if the folder was made.
SyncFolderTest::SyncFolderTest() {
    std::string pattern = fs::temp_directory_path() / "snipwell-sync-XXXXXX";
    if (mkdtemp(pattern.data()))
        root = pattern;
}

// The error_code form keeps a failed removal from throwing out of the destructor.
SyncFolderTest::~SyncFolderTest() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

JournalWriter SyncFolderTest::openWriter(const DeviceId& device, JournalWriter::Limits limits) {
    return JournalWriter::open(root, device, testKey(), limits).value();
}

fs::path SyncFolderTest::deviceFolder(const DeviceId& device) const {
    return JournalFiles::deviceFolder(root, device);
}

} // namespace snipwell::testing
