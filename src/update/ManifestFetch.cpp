// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/ManifestFetch.h"

#include "update/UpdateInfoDecoder.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <string>

namespace snipwell {

namespace {

constexpr int okStatus = 200;
// Qt stops reading from the connection while this much is waiting to be read.
constexpr qint64 readBufferSize = qint64{256} * 1024;

// Milliseconds as seconds without trailing zeros: 2500 gives "2.5", 10000 gives "10".
std::string durationText(std::chrono::milliseconds duration) {
    return QString::number(static_cast<double>(duration.count()) / 1000.0).toStdString();
}

} // namespace

void ManifestFetch::start(QNetworkAccessManager& manager, const QUrl& url,
                          const QSslConfiguration& tls, FetchTimeouts timeouts,
                          Completion completion) {
    // Owned by the manager, so that it goes away with it.
    auto* fetch = new ManifestFetch(manager, timeouts, std::move(completion));
    // No pointer is kept here: the object deletes itself once its result is delivered.
    fetch->send(url, tls);
}

ManifestFetch::ManifestFetch(QNetworkAccessManager& manager, FetchTimeouts timeouts,
                             Completion completion)
    : QObject(&manager), manager(manager), timeouts(timeouts), completion(std::move(completion)) {
    inactivityTimer.setSingleShot(true);
    inactivityTimer.setInterval(timeouts.inactivity);
    wholeTimer.setSingleShot(true);
    wholeTimer.setInterval(timeouts.whole);
    // Inside the lambda, plain `timeouts` would name the constructor's parameter, which is gone by
    // the time the timer fires; hence this->.
    connect(&inactivityTimer, &QTimer::timeout, this,
            [this] { onTimeout(this->timeouts.inactivity, "no data arrived for"); });
    connect(&wholeTimer, &QTimer::timeout, this,
            [this] { onTimeout(this->timeouts.whole, "it did not finish within"); });
}

void ManifestFetch::send(const QUrl& url, const QSslConfiguration& tls) {
    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    // The manifest is neither taken from a cache nor stored in one, so an old copy cannot hide a
    // newer one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    reply = manager.get(request);
    reply->setReadBufferSize(readBufferSize);
    connect(reply, &QNetworkReply::readyRead, this, &ManifestFetch::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &ManifestFetch::onFinished);
    // Headers and progress count as signs of life and restart the inactivity timer. The whole
    // timer is never restarted, so a server that sends a trickle still runs into a limit.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { inactivityTimer.start(); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this] { inactivityTimer.start(); });
    // Started before any signal has come, so that the wait for the connection is limited too.
    inactivityTimer.start();
    wholeTimer.start();
}

void ManifestFetch::onReadyRead() {
    inactivityTimer.start();
    // A bad status ends the fetch at its first data, without collecting the error page.
    if (hasBadStatus()) {
        finish(badServerResponse());
        return;
    }
    body += reply->readAll();
    // Stop reading as soon as the body passes the limit instead of waiting for its end.
    if (static_cast<std::size_t>(body.size()) > maxManifestSize)
        finish(decodeUpdateInfo(body));
}

void ManifestFetch::onFinished() {
    if (finished)
        return;
    // Without a status there was no HTTP answer: either the network failed, or the reply ended
    // without error but was not HTTP.
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        finish(reply->error() != QNetworkReply::NoError ? networkError() : badServerResponse());
        return;
    }
    // Comes before the check of error(), because Qt reports statuses such as 404 as errors too,
    // and the message should name the status.
    if (hasBadStatus()) {
        finish(badServerResponse());
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        finish(networkError());
        return;
    }
    // Takes what is still buffered since the last readyRead; an empty body goes to the decoder as
    // well.
    body += reply->readAll();
    finish(decodeUpdateInfo(body));
}

void ManifestFetch::onTimeout(std::chrono::milliseconds limit, const char* what) {
    finish(UpdateError{networkErrorDomain, QNetworkReply::TimeoutError,
                       std::string("The request timed out: ") + what + " " + durationText(limit) +
                           " s."});
}

bool ManifestFetch::hasBadStatus() const {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // False while no status is known, so onFinished() tests for a missing one separately. Other
    // success codes, such as 204, count as bad.
    return status.isValid() && status.toInt() != okStatus;
}

UpdateError ManifestFetch::badServerResponse() const {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const std::string detail = status.isValid() ? "HTTP status " + std::to_string(status.toInt())
                                                : std::string("not an HTTP response");
    return {urlErrorDomain, badServerResponseCode, "Bad server response (" + detail + ")."};
}

UpdateError ManifestFetch::networkError() const {
    return {networkErrorDomain, reply->error(), reply->errorString().toStdString()};
}

// Stops the transfer and hands the result over from a fresh event, so that the completion
// (which may run a modal alert) never runs inside a network signal.
void ManifestFetch::finish(UpdateFetchResult result) {
    if (finished)
        return;
    finished = true;
    inactivityTimer.stop();
    wholeTimer.stop();
    reply->disconnect(this);
    // Deleting a running reply ends its transfer. An abort would set an error of its own on
    // it, and Qt warns when the HTTP error of the status it is still delivering comes after.
    reply->deleteLater();
    QMetaObject::invokeMethod(
        this,
        [this, result = std::move(result)]() mutable {
            Completion done = std::move(completion);
            deleteLater();
            done(std::move(result));
        },
        Qt::QueuedConnection);
}

} // namespace snipwell
