// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/SwayFocusedApplication.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>

namespace snipwell {

namespace {

// Names the focused application by asking sway for its window tree over a Unix socket, with X11 as
// the fallback. frontmostApplicationName() fetches the tree with askForTree() and passes it to
// focusedAppId(), which searches the JSON for the focused node. The result has three meanings:
// nothing sends the question to X11, the empty text gives an empty name, and any other text is
// looked up among the desktop entries. Each call opens and closes its own connection, so only the
// name lookup needs a lock.
constexpr char ipcMagic[] = "i3-ipc";
// The magic text without its closing zero, then two 32-bit fields, payload length and message
// type: 6 + 8 = 14 bytes.
constexpr std::size_t headerSize = sizeof ipcMagic - 1 + 8;
constexpr std::uint32_t getTree = 4;
// Asked on the capture thread for each copy: a compositor that does not answer costs this once.
constexpr std::chrono::milliseconds answerDeadline{500};

// The focused node of a tree, depth first through tiled and floating nodes.
std::optional<QJsonObject> focusedNode(const QJsonObject& node) {
    if (node.value("focused").toBool())
        return node;
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(children).toArray()) {
            if (auto found = focusedNode(child.toObject()))
                return found;
        }
    }
    return std::nullopt;
}

// Reads exactly `size` bytes before the deadline.
bool readAll(int fd, char* data, std::size_t size, std::chrono::steady_clock::time_point until) {
    // A stream socket may deliver the bytes in pieces, so each turn asks only for the rest, with
    // the time still left until the shared end.
    std::size_t done = 0;
    while (done < size) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd readable{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            return false;
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

SwayFocusedApplication::SwayFocusedApplication(std::string socketPath,
                                               const FrontmostApplication& x11)
    : socketPath(std::move(socketPath)), x11(x11), names(DesktopEntryNames::fromEnvironment()) {}

std::string SwayFocusedApplication::frontmostApplicationName() const {
    const auto tree = askForTree();
    const auto appId = tree ? focusedAppId(*tree) : std::nullopt;
    if (!appId)
        return x11.frontmostApplicationName();
    if (appId->empty())
        return {};
    // The lookup goes through a mutable member of a const method, so callers on several threads
    // take turns here. An app_id without a matching entry serves as the name itself.
    const std::lock_guard lock(namesMutex);
    return names.nameForWindowClass(*appId, *appId).value_or(*appId);
}

std::optional<std::string> SwayFocusedApplication::focusedAppId(const QByteArray& tree) {
    const QJsonDocument document = QJsonDocument::fromJson(tree);
    if (!document.isObject())
        return std::nullopt;
    const auto focused = focusedNode(document.object());
    // A workspace or an output has the focus: no window.
    if (!focused || focused->value("type").toString() == QLatin1String("workspace") ||
        focused->value("type").toString() == QLatin1String("output"))
        return std::string();
    const QJsonValue appId = focused->value("app_id");
    // A node without a text app_id is treated as an X11 window too, not only one whose shell says
    // so.
    if (!appId.isString() || focused->value("shell").toString() == QLatin1String("xwayland"))
        return std::nullopt;
    return appId.toString().toStdString();
}

std::optional<QByteArray> SwayFocusedApplication::askForTree() const {
    sockaddr_un address{};
    // A path as long as the field is refused as well, because the zeroed address must keep a
    // closing zero after the copied path.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    // One end time covers both the reply's header and its payload, so they share the 500 ms.
    const auto until = std::chrono::steady_clock::now() + answerDeadline;
    std::optional<QByteArray> tree;
    char header[headerSize];
    std::memcpy(header, ipcMagic, sizeof ipcMagic - 1);
    // The request has no payload, hence length 0; both integers go out in the machine's own byte
    // order, as the IPC expects.
    const std::uint32_t fields[2] = {0, getTree};
    std::memcpy(header + sizeof ipcMagic - 1, fields, sizeof fields);
    // MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE. The header buffer
    // is then reused for the reply's header.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, header, sizeof header, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof header) &&
        readAll(fd, header, sizeof header, until)) {
        std::uint32_t length = 0;
        std::memcpy(&length, header + sizeof ipcMagic - 1, sizeof length);
        QByteArray payload(static_cast<qsizetype>(length), Qt::Uninitialized);
        if (readAll(fd, payload.data(), length, until))
            tree = std::move(payload);
    }
    ::close(fd);
    return tree;
}

} // namespace snipwell
