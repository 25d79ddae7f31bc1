// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace snipwell {

// The random name of one device in a sync folder, made once per machine and kept in its
// configuration folder. It names the device's sub-folder and is part of every record's
// associated data, so a record opens only in the folder of the device that wrote it.
struct DeviceId {
    static constexpr std::size_t size = 16;
    std::array<unsigned char, size> bytes{};

    // 32 lowercase hexadecimal digits.
    std::string hex() const;
    // Nothing unless the text is exactly 32 hexadecimal digits.
    static std::optional<DeviceId> fromHex(std::string_view text);
    // Sixteen bytes from libsodium's random generator.
    static DeviceId random();

    bool operator==(const DeviceId&) const = default;
    // Byte by byte: the order that breaks ties between devices.
    std::strong_ordering operator<=>(const DeviceId& other) const { return bytes <=> other.bytes; }
};

// The device id kept in `file`; a new random one is written there (0600) when the file is
// missing. Nothing when the file holds something else or cannot be written (logged).
std::optional<DeviceId> loadOrCreateDeviceId(const std::string& file);

} // namespace snipwell
