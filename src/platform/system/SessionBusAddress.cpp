// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/SessionBusAddress.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace snipwell {

namespace {

// libdbus rejects an address of an unknown transport without trying anything else.
constexpr const char* noBusAddress = "disabled:";

// lstat judges the item itself, so a link is refused even when it leads to a socket of this user.
bool isOwnSocket(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return false;
    return S_ISSOCK(status.st_mode) && status.st_uid == getuid();
}

bool isOptionallyEscaped(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
           (byte >= 'A' && byte <= 'Z') || std::strchr("-_/.\\*", byte) != nullptr;
}

} // namespace

std::string escapedAddressValue(const std::string& value) {
    std::string escaped;
    for (const char character : value) {
        // Where char is signed, a byte such as 0xc3 would otherwise be negative and print as more
        // than two digits.
        const auto byte = static_cast<unsigned char>(character);
        // Zero is excluded first because strchr also matches the terminator of its search string.
        if (byte != 0 && isOptionallyEscaped(byte)) {
            escaped += character;
            continue;
        }
        // Room for the percent sign, two digits and the terminator: a space becomes %20.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02x", byte);
        escaped += hex;
    }
    return escaped;
}

std::optional<std::string> sessionBusAddress(const char* busAddressVariable,
                                             const char* runtimeDirVariable) {
    if (busAddressVariable && *busAddressVariable)
        return std::string(busAddressVariable);
    if (!runtimeDirVariable || runtimeDirVariable[0] != '/')
        return std::nullopt;
    const std::string socketPath = std::string(runtimeDirVariable) + "/bus";
    if (!isOwnSocket(socketPath))
        return std::nullopt;
    // Only the path is escaped; escaping the whole address would also change its ":" and "=".
    return "unix:path=" + escapedAddressValue(socketPath);
}

std::optional<std::string> sessionBusAddress() {
    return sessionBusAddress(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                             std::getenv("XDG_RUNTIME_DIR"));
}

std::optional<std::string> disableBusAutolaunch() {
    const auto address = sessionBusAddress();
    // The final 1 overwrites an existing value, so a variable that is set but empty is replaced
    // too. The address found is a copy and does not depend on the old value.
    setenv("DBUS_SESSION_BUS_ADDRESS", address ? address->c_str() : noBusAddress, 1);
    return address;
}

} // namespace snipwell
