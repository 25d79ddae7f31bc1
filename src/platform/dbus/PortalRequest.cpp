// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/PortalRequest.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace snipwell {

namespace {

// Makes portal calls whose result arrives later as a signal on a separate request object. Starting
// a call adds a fresh token to its options, derives the object's path from it, subscribes there
// and only then sends the call. A successful method reply ends nothing by itself; either the
// signal or a failed call leads to the one finishing step.
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

QString portalHandleToken() {
    static int next = 0;
    return QStringLiteral("snipwell_%1").arg(++next);
}

QString portalObjectPath(const QDBusConnection& bus, const QString& kind, const QString& token) {
    // ":1.42" becomes "1_42".
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    // Kind "request" and token "snipwell_7" give
    // "/org/freedesktop/portal/desktop/request/1_42/snipwell_7" for that sender.
    return QStringLiteral("/org/freedesktop/portal/desktop/%1/%2/%3").arg(kind, sender, token);
}

PortalRequest::PortalRequest(QDBusConnection bus, QString path, Done done, QObject* parent)
    : QObject(parent), bus(std::move(bus)), path(std::move(path)), done(std::move(done)) {}

void PortalRequest::start(QDBusConnection bus, QDBusMessage call, Done done, QObject* parent) {
    const QString token = portalHandleToken();
    QList<QVariant> arguments = call.arguments();
    if (arguments.isEmpty())
        arguments.append(QVariantMap());
    // The last argument must already be the options map, since it is replaced below; entries set
    // by the caller are kept.
    QVariantMap options = arguments.last().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.last() = options;
    call.setArguments(arguments);

    auto* request = new PortalRequest(bus, portalObjectPath(bus, QStringLiteral("request"), token),
                                      std::move(done), parent);
    bus.connect(QString(), request->path, requestInterface, QStringLiteral("Response"), request,
                SLOT(onResponse(uint, QVariantMap)));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), request);
    connect(watcher, &QDBusPendingCallWatcher::finished, request,
            [request](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (finished->isError())
                    request->finish(otherwiseEnded,
                                    {{QStringLiteral("error"), finished->error().message()}});
            });
}

void PortalRequest::onResponse(uint response, const QVariantMap& results) {
    finish(response, results);
}

void PortalRequest::finish(uint response, const QVariantMap& results) {
    // An empty `done` marks a finished request: deletion is deferred, so a second ending can still
    // arrive and must stop here.
    if (!done)
        return;
    bus.disconnect(QString(), path, requestInterface, QStringLiteral("Response"), this,
                   SLOT(onResponse(uint, QVariantMap)));
    const Done answer = std::move(done);
    // A moved-from std::function has an unspecified state, so the mark is set explicitly before
    // the callback runs.
    done = nullptr;
    deleteLater();
    answer(response, results);
}

} // namespace snipwell
