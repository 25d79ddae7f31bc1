// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/UpdateError.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace snipwell {

struct FetchTimeouts {
    // The request fails when no data arrives for this long.
    std::chrono::milliseconds inactivity{10'000};
    // The request fails when it has not finished after this long in all.
    std::chrono::milliseconds whole{20'000};
};

// One GET of the update manifest: checks the status, bounds the body and decodes it. Not a
// general HTTP client: anything but a 200 reply with a small manifest is an error.
class ManifestFetch final : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(UpdateFetchResult)>;

    // Starts the request at once and returns. `completion` is called exactly once, later and
    // from the event loop, unless the manager is destroyed first (then it is never called).
    static void start(QNetworkAccessManager& manager, const QUrl& url, const QSslConfiguration& tls,
                      FetchTimeouts timeouts, Completion completion);

private:
    ManifestFetch(QNetworkAccessManager& manager, FetchTimeouts timeouts, Completion completion);

    void send(const QUrl& url, const QSslConfiguration& tls);
    void onReadyRead();
    void onFinished();
    void onTimeout(std::chrono::milliseconds limit, const char* what);
    bool hasBadStatus() const;
    UpdateError badServerResponse() const;
    UpdateError networkError() const;
    void finish(UpdateFetchResult result);

    QNetworkAccessManager& manager;
    FetchTimeouts timeouts;
    Completion completion;
    QPointer<QNetworkReply> reply;
    QTimer inactivityTimer;
    QTimer wholeTimer;
    QByteArray body;
    bool finished = false;
};

} // namespace snipwell
