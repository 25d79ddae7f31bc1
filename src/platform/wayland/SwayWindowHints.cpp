// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/SwayWindowHints.h"

#include "Utils/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace snipwell {

namespace {

// Has sway float, size, move and focus an X11 window through a text command on its IPC socket,
// after the X11 hints were applied. placeOnAllDesktops() builds the command from the window's
// geometry and hands it to send(), which uses a new socket for each attempt. The exchange runs on
// Qt signals and a timer, so the caller does not wait for sway and an event loop must be running.
constexpr Log log("SwayWindowHints");

constexpr char ipcMagic[] = "i3-ipc";
constexpr std::uint32_t runCommand = 0;
// The window may not be managed by sway yet when the program has just mapped it: the command
// is sent again until sway finds it, for about a second.
constexpr int placementAttempts = 20;
constexpr int retryMilliseconds = 50;

// The reply's payload after its header: a JSON array with one result per command.
bool isSuccess(const QByteArray& reply) {
    // The same framing as in runCommandMessage(): 6 bytes of magic and 8 of length and type, so
    // the JSON starts at byte 14.
    const qsizetype headerSize = qsizetype(std::strlen(ipcMagic)) + 8;
    const QJsonArray results = QJsonDocument::fromJson(reply.mid(headerSize)).array();
    // An unreadable reply parses to an empty array, for which all_of alone would report success.
    return !results.isEmpty() &&
           std::all_of(results.begin(), results.end(), [](const auto& result) {
               return result.toObject().value("success").toBool();
           });
}

} // namespace

SwayWindowHints::SwayWindowHints(WindowHints& x11, QString socketPath, QObject* parent)
    : QObject(parent), x11(x11), socketPath(std::move(socketPath)) {}

QString SwayWindowHints::sessionSocket() {
    return qEnvironmentVariable("SWAYSOCK");
}

QByteArray SwayWindowHints::placementCommand(unsigned long windowId, int x, int y, int width,
                                             int height) {
    // Window 42 at 10, 20 sized 300 by 200 gives "[id=42] floating enable, border none, resize set
    // 300 px 200 px, move absolute position 10 px 20 px, focus". Commas, unlike semicolons, keep
    // the criteria in force for the commands that follow.
    const QByteArray criteria = "[id=" + QByteArray::number(quint64(windowId)) + "] ";
    return criteria + "floating enable, border none, resize set " + QByteArray::number(width) +
           " px " + QByteArray::number(height) + " px, move absolute position " +
           QByteArray::number(x) + " px " + QByteArray::number(y) + " px, focus";
}

QByteArray SwayWindowHints::runCommandMessage(const QByteArray& command) {
    QByteArray message(ipcMagic, int(std::strlen(ipcMagic)));
    // The length counts the command alone, without the header, in the machine's own byte order.
    const std::uint32_t header[2] = {std::uint32_t(command.size()), runCommand};
    message.append(reinterpret_cast<const char*>(header), sizeof header);
    return message + command;
}

void SwayWindowHints::placeOnAllDesktops(QWindow& window) {
    x11.placeOnAllDesktops(window);
    // A hidden window has nothing mapped for sway to find, so only the X11 hints apply to it.
    if (socketPath.isEmpty() || !window.isVisible())
        return;
    const QRect frame = window.geometry();
    send(placementCommand(window.winId(), frame.x(), frame.y(), frame.width(), frame.height()),
         placementAttempts);
}

void SwayWindowHints::send(const QByteArray& command, int attemptsLeft) {
    auto* socket = new QLocalSocket(this);
    const QPointer<SwayWindowHints> self(this);
    connect(socket, &QLocalSocket::connected, socket,
            [socket, command] { socket->write(runCommandMessage(command)); });
    connect(socket, &QLocalSocket::readyRead, socket, [self, socket, command, attemptsLeft] {
        const QByteArray reply = socket->readAll();
        socket->disconnectFromServer();
        socket->deleteLater();
        // sway answers [{"success": false, …}] while it does not manage the window yet.
        if (!self || isSuccess(reply) || attemptsLeft <= 1)
            return;
        // The last attempt starts no timer, so 20 attempts have 19 waits of 50 ms, 950 ms in all.
        // With the object as its context, the timer does not fire once that is gone.
        QTimer::singleShot(retryMilliseconds, self, [self, command, attemptsLeft] {
            self->send(command, attemptsLeft - 1);
        });
    });
    // A socket error ends the attempts: only a reply that reports failure is tried again.
    connect(socket, &QLocalSocket::errorOccurred, socket, [socket](QLocalSocket::LocalSocketError) {
        log.error("Cannot reach sway: " + socket->errorString().toStdString());
        socket->deleteLater();
    });
    socket->connectToServer(socketPath);
}

} // namespace snipwell
