// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/LoginAutostart.h"

#include "Utils/AsciiText.h"
#include "platform/system/Environment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <system_error>

namespace snipwell {

namespace {

// The text of a regular file (through a link) of at most a desktop entry's size; nothing for a
// missing or unreadable file, a folder or anything larger.
std::optional<std::string> readEntry(const std::string& path) {
    constexpr std::size_t largestEntry = std::size_t{64} * 1024;
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return std::nullopt;
    std::string text;
    struct stat status {};
    bool readable = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    char buffer[4096];
    while (readable) {
        const ssize_t count = ::read(file, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0 && errno == EINTR)
            continue;
        readable = count > 0 && text.size() + static_cast<std::size_t>(count) <= largestEntry;
        if (readable)
            text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(file);
    if (!readable)
        return std::nullopt;
    return text;
}

} // namespace

std::string autostartEntryText() {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Snipwell\n"
           "GenericName=Clipboard History\n"
           "Comment=Starts the clipboard history at login\n"
           "Exec=snipwell --background\n"
           "TryExec=snipwell\n"
           "Icon=snipwell\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "StartupNotify=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool startsAtLogin(std::string_view entryText) {
    bool inMainGroup = false;
    bool sawMainGroup = false;
    while (!entryText.empty()) {
        const auto end = entryText.find('\n');
        const std::string_view line = trimmedLine(entryText.substr(0, end));
        entryText.remove_prefix(end == std::string_view::npos ? entryText.size() : end + 1);
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        const auto equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmedLine(line.substr(0, equals));
        const std::string_view value = trimmedLine(line.substr(equals + 1));
        if ((key == "Hidden" && value == "true") ||
            (key == "X-GNOME-Autostart-enabled" && value == "false"))
            return false;
    }
    return sawMainGroup;
}

std::optional<LoginAutostart> LoginAutostart::forUser() {
    const auto configHome = userConfigHome();
    if (!configHome)
        return std::nullopt;
    return LoginAutostart(*configHome + "/autostart");
}

LoginAutostart::LoginAutostart(std::string folder) : autostartFolder(std::move(folder)) {}

std::string LoginAutostart::entryPath() const {
    return autostartFolder + "/" + std::string(autostartEntryName);
}

bool LoginAutostart::isOn() const {
    const auto text = readEntry(entryPath());
    return text && startsAtLogin(*text);
}

std::optional<FileProblem> LoginAutostart::turnOn() const {
    // The folder is the user's, shared with other programs' entries: made with the usual
    // permissions when missing, left as it is otherwise.
    std::error_code error;
    std::filesystem::create_directories(autostartFolder, error);
    if (error)
        return FileProblem{error.value(), error.message()};
    return writePrivateFile(entryPath(), autostartEntryText());
}

std::optional<FileProblem> LoginAutostart::turnOff() const {
    // The folder may be a link the user made (a shared set of configuration files); a link at
    // the entry's name is removed itself, never what it points to.
    if (::unlink(entryPath().c_str()) != 0 && errno != ENOENT)
        return FileProblem{errno, std::generic_category().message(errno)};
    return std::nullopt;
}

} // namespace snipwell
