// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/SessionBusAddress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace snipwell {
namespace {

namespace fs = std::filesystem;

// A runtime folder with a listening socket named "bus" in it, as a desktop session has.
class RuntimeFolder final {
public:
    explicit RuntimeFolder(const std::string& name) {
        // The process id keeps test runs at the same time out of each other's folders.
        path = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
        fs::create_directories(path);
    }
    ~RuntimeFolder() {
        // Closing the descriptor does not delete the socket's file; removing the folder does that.
        if (descriptor >= 0)
            close(descriptor);
        fs::remove_all(path);
    }

    // Binding is enough to put a socket file in the folder. No connection is made in these tests,
    // so just the kind of the file matters.
    void addBusSocket() {
        descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // snprintf cuts a path that is too long and still terminates it.
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", bus().c_str());
        ASSERT_EQ(bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    void addBusFile() { std::ofstream(bus()) << "not a socket"; }

    std::string bus() const { return (path / "bus").string(); }
    std::string folder() const { return path.string(); }

private:
    fs::path path;
    // Stays at -1 when no socket is added, and the destructor then has nothing to close.
    int descriptor = -1;
};

TEST(SessionBusAddress, TheVariableWinsAndIsTakenAsGiven) {
    RuntimeFolder runtime("snipwell-bus-variable");
    runtime.addBusSocket();
    // The variable names another path than the socket that exists in the folder, so the result
    // shows which of the two wins.
    EXPECT_EQ(sessionBusAddress("unix:path=/run/user/1000/bus", runtime.folder().c_str()),
              "unix:path=/run/user/1000/bus");
    // An empty variable counts as unset and falls back to the folder.
    EXPECT_EQ(sessionBusAddress("", runtime.folder().c_str()), "unix:path=" + runtime.bus());
}

TEST(SessionBusAddress, TheRuntimeFoldersBusSocketIsUsedWhenTheVariableIsUnset) {
    RuntimeFolder runtime("snipwell-bus-socket");
    runtime.addBusSocket();
    EXPECT_EQ(sessionBusAddress(nullptr, runtime.folder().c_str()), "unix:path=" + runtime.bus());
}

TEST(SessionBusAddress, WithoutAnAnnouncedBusThereIsNoneInsteadOfOneStartedForUs) {
    RuntimeFolder empty("snipwell-bus-none");
    RuntimeFolder withFile("snipwell-bus-file");
    withFile.addBusFile();
    EXPECT_EQ(sessionBusAddress(nullptr, nullptr), std::nullopt);
    EXPECT_EQ(sessionBusAddress("", ""), std::nullopt);
    EXPECT_EQ(sessionBusAddress(nullptr, empty.folder().c_str()), std::nullopt);
    // A file with the right name is not enough; it has to be a socket.
    EXPECT_EQ(sessionBusAddress(nullptr, withFile.folder().c_str()), std::nullopt);
    // A relative runtime folder would depend on where the program was started.
    EXPECT_EQ(sessionBusAddress(nullptr, "run/user/1000"), std::nullopt);
}

TEST(SessionBusAddress, AFolderWithSpecialCharactersIsEscapedForTheAddress) {
    RuntimeFolder runtime("snipwell bus,a=b;c%");
    runtime.addBusSocket();
    const std::string folder = runtime.folder();
    // Each special character becomes a percent sign and two lower-case hex digits, so the comma,
    // 0x2c, turns into %2c. The percent sign is escaped too, or the result could not be read back
    // unambiguously.
    const std::string escapedName = "snipwell%20bus%2ca%3db%3bc%25-" + std::to_string(getpid());
    EXPECT_EQ(sessionBusAddress(nullptr, folder.c_str()),
              "unix:path=" + fs::path(folder).parent_path().string() + "/" + escapedName + "/bus");
    EXPECT_EQ(escapedAddressValue("/run/user/1000/bus"), "/run/user/1000/bus");
    // Backslash and asterisk are among the characters that a D-Bus address may hold unescaped.
    EXPECT_EQ(escapedAddressValue("a\\b*c_d-e.f"), "a\\b*c_d-e.f");
}

} // namespace
} // namespace snipwell
