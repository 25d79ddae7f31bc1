// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/DBusRemoteControl.h"

#include "Utils/Log.h"
#include "platform/dbus/DBusRemoteObject.h"
#include "platform/dbus/DBusServiceStart.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>

#include <algorithm>

#include <unistd.h>

namespace snipwell {

namespace {

constexpr Log remoteLog("RemoteControl");
// A command runs on the main thread right away; this only bounds a program that hangs.
constexpr int callTimeoutMs = 10000;
// The bus's own bound on a start (dbus-daemon's default activation timeout), with a margin.
constexpr int startTimeoutMs = 30000;

QString qString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QString& service() {
    static const QString name = qString(DBusRemoteControl::serviceName);
    return name;
}

const QString& path() {
    static const QString name = qString(DBusRemoteControl::objectPath);
    return name;
}

const QString& interface() {
    static const QString name = qString(DBusRemoteControl::interfaceName);
    return name;
}

// A question to the bus daemon itself about one name.
QDBusMessage busQuestion(const QString& method, const QString& name) {
    QDBusMessage question = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), method);
    question << name;
    return question;
}

// A name without an owner (the program ended, or never ran) or another failure, whose text
// goes to `detail`.
RemoteCallResult errorResult(const QDBusMessage& reply, std::string* detail) {
    const QString error = reply.errorName();
    if (error == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return RemoteCallResult::NotRunning;
    if (detail)
        *detail = reply.errorMessage().toStdString();
    return RemoteCallResult::Failed;
}

} // namespace

DBusRemoteControl::DBusRemoteControl() : object(std::make_unique<DBusRemoteObject>()) {}

DBusRemoteControl::~DBusRemoteControl() = default;

bool DBusRemoteControl::publish(std::vector<Command> commands) {
    return object->publish(std::move(commands));
}

DBusRemoteObject::~DBusRemoteObject() {
    if (!published)
        return;
    bus.unregisterService(service());
    bus.unregisterObject(path());
}

bool DBusRemoteObject::publish(std::vector<Command> offered) {
    if (!bus.isConnected()) {
        remoteLog.info("No session bus; the remote control is off.");
        return false;
    }
    commands = std::move(offered);
    if (!bus.registerVirtualObject(path(), this)) {
        remoteLog.error("Could not offer the remote object " +
                        std::string(DBusRemoteControl::objectPath));
        return false;
    }
    // Without queueing: the instance lock lets only one program per history run, and a second
    // history's program simply goes without the remote.
    if (!bus.registerService(service())) {
        remoteLog.error("The name " + std::string(DBusRemoteControl::serviceName) +
                        " is taken on the session bus; the remote control is off.");
        bus.unregisterObject(path());
        return false;
    }
    published = true;
    return true;
}

QString DBusRemoteObject::introspect(const QString&) const {
    QString xml = QStringLiteral("<interface name=\"%1\">").arg(interface());
    for (const Command& command : commands)
        xml += QStringLiteral("<method name=\"%1\"/>").arg(QString::fromStdString(command.name));
    return xml + QStringLiteral("</interface>");
}

bool DBusRemoteObject::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    // Introspection and the standard interfaces are answered by Qt itself.
    if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != interface())
        return false;
    // The bus may deliver on its own thread; commands run on ours.
    QMetaObject::invokeMethod(
        this, [this, message] { checkCallerThenRun(message); }, Qt::QueuedConnection);
    return true;
}

void DBusRemoteObject::checkCallerThenRun(const QDBusMessage& call) {
    const QDBusMessage question =
        busQuestion(QStringLiteral("GetConnectionUnixUser"), call.service());
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(question), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, call](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> uid = *finished;
                if (uid.isError() || uid.value() != getuid()) {
                    remoteLog.info("A call from another user was refused.");
                    bus.send(call.createErrorReply(QDBusError::AccessDenied,
                                                   QStringLiteral("Not this user's program")));
                    return;
                }
                run(call);
            });
}

void DBusRemoteObject::run(const QDBusMessage& call) {
    const std::string name = call.member().toStdString();
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const Command& known) { return known.name == name; });
    if (command == commands.end()) {
        bus.send(call.createErrorReply(QDBusError::UnknownMethod,
                                       QStringLiteral("No command %1").arg(call.member())));
        return;
    }
    if (command->run)
        command->run();
    bus.send(call.createReply());
}

RemoteCallResult callRemoteCommand(const std::string& name, RemoteStart start,
                                   std::string* detail) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return RemoteCallResult::NoBus;
    // On a bus that other users reach too, one of them may hold the name, and its answer would
    // say nothing about this user's program. The call goes to the owner whose user was checked.
    const QDBusMessage question = busQuestion(QStringLiteral("GetNameOwner"), service());
    QDBusMessage owner = bus.call(question, QDBus::Block, callTimeoutMs);
    if (owner.type() == QDBusMessage::ErrorMessage && start == RemoteStart::StartsProgram &&
        errorResult(owner, nullptr) == RemoteCallResult::NotRunning) {
        switch (startService(bus, service(), startTimeoutMs, detail)) {
        case ServiceStart::NoServiceFile:
            return RemoteCallResult::NotRunning;
        case ServiceStart::Failed:
            return RemoteCallResult::NotStarted;
        case ServiceStart::Started:
            owner = bus.call(question, QDBus::Block, callTimeoutMs);
            break;
        }
    }
    if (owner.type() == QDBusMessage::ErrorMessage)
        return errorResult(owner, detail);
    const QString ownerName = owner.arguments().value(0).toString();
    const QDBusMessage user =
        bus.call(busQuestion(QStringLiteral("GetConnectionUnixUser"), ownerName), QDBus::Block,
                 callTimeoutMs);
    if (user.type() == QDBusMessage::ErrorMessage)
        return errorResult(user, detail);
    if (user.arguments().value(0).toUInt() != getuid())
        return RemoteCallResult::OtherUser;
    QDBusMessage call = QDBusMessage::createMethodCall(ownerName, path(), interface(),
                                                       QString::fromStdString(name));
    // The call goes to the owner checked above; the bus starts nothing for it.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ErrorMessage)
        return RemoteCallResult::Done;
    return errorResult(reply, detail);
}

} // namespace snipwell
