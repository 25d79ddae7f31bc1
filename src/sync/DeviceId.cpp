// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/DeviceId.h"

#include "Utils/Log.h"
#include "platform/system/PrivateFiles.h"
#include "sync/SodiumInit.h"

#include <sodium.h>

#include <filesystem>
#include <fstream>

namespace snipwell {

namespace {

// Converts device ids to and from hexadecimal text and keeps this machine's id in a file.
// loadOrCreateDeviceId parses the file's first line with fromHex. When the file does not open, it
// draws a random id, makes the parent folder and writes the id's hex form, so that the next start
// reads the same id back.
constexpr Log log("Sync");

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string DeviceId::hex() const {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (const unsigned char byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

std::optional<DeviceId> DeviceId::fromHex(std::string_view text) {
    if (text.size() != size * 2)
        return std::nullopt;
    DeviceId id;
    // Two digits make one byte, the high half first: "a7" gives 10 << 4 | 7 = 167.
    for (std::size_t i = 0; i < size; ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        id.bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return id;
}

DeviceId DeviceId::random() {
    DeviceId id;
    if (sodiumReady())
        randombytes_buf(id.bytes.data(), id.bytes.size());
    return id;
}

std::optional<DeviceId> loadOrCreateDeviceId(const std::string& file) {
    if (std::ifstream in(file); in) {
        std::string text;
        std::getline(in, text);
        if (auto id = DeviceId::fromHex(text))
            return id;
        // The file is left as it is, since a fresh id would make this machine another device in
        // the sync folder.
        log.error("The device id file " + file + " holds no device id");
        return std::nullopt;
    }
    // Checked before the call to random(), which returns sixteen zero bytes when libsodium is not
    // ready.
    if (!sodiumReady())
        return std::nullopt;
    const DeviceId id = DeviceId::random();
    auto problem =
        makePrivateFolder(std::filesystem::path(file).parent_path(), FolderLinks::Followed);
    if (!problem)
        problem = writePrivateFile(file, id.hex() + "\n");
    if (problem) {
        log.error("Cannot write the device id file " + file + ": " + problem->text);
        return std::nullopt;
    }
    return id;
}

} // namespace snipwell
