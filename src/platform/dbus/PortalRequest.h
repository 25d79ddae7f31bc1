// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

#include <functional>

namespace snipwell {

// One call of a desktop portal method that answers through an org.freedesktop.portal.Request
// object: it listens on the request's path (known before the call from the handle token, so
// that no answer slips by) and hands over the Response once, then deletes itself. A call that
// fails outright answers as the response "ended in some other way" (2), with its error text as
// the result "error".
class PortalRequest final : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(uint response, const QVariantMap& results)>;

    static constexpr uint success = 0;
    static constexpr uint otherwiseEnded = 2;

    // `call` gets a handle_token added to its last argument, the options vardict.
    static void start(QDBusConnection bus, QDBusMessage call, Done done, QObject* parent);

private:
    PortalRequest(QDBusConnection bus, QString path, Done done, QObject* parent);

private slots:
    void onResponse(uint response, const QVariantMap& results);

private:
    void finish(uint response, const QVariantMap& results);

    QDBusConnection bus;
    QString path;
    Done done;
};

// A fresh token for a portal handle ("snipwell_7"), valid as an object path element.
QString portalHandleToken();

// Where the portal puts a request or session object of this connection made with `token`.
QString portalObjectPath(const QDBusConnection& bus, const QString& kind, const QString& token);

} // namespace snipwell
