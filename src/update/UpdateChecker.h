// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Alerts.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "platform/UrlOpener.h"
#include "update/ManifestFetch.h"
#include "update/UpdateChecking.h"
#include "update/UpdateError.h"
#include "update/UpdateInfo.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>

class QNetworkAccessManager;

namespace snipwell {

struct UpdateCheckerOptions {
    // The manifest's address (an HTTPS endpoint whose path is /update.json).
    std::string updateURL = SNIPWELL_UPDATE_URL;
    // When empty, the system's certificate authorities are trusted; otherwise only these (tests
    // pass the authority of their local server). Certificate verification is never turned off.
    QList<QSslCertificate> caCertificates;
    FetchTimeouts timeouts;
    // The system clock when null.
    const Clock* clock = nullptr;
};

// Fetches the update manifest, compares its version with the running one and tells the user
// about a newer version; a manual check also reports "up to date" and failures. It never
// downloads or runs anything: the download button hands an http(s) address to the desktop.
//
// The program uses one shared instance: the application delegate calls configureShared() once
// at launch (there is one settings store per process), and the instance is created on first
// use. Tests construct their own checkers.
class UpdateChecker final : public QObject, public UpdateChecking {
    Q_OBJECT
public:
    UpdateChecker(SettingsStore& settings, AlertPresenter& alerts, UrlOpener& urlOpener,
                  UpdateCheckerOptions options = {});
    ~UpdateChecker() override;

    // Supplies the dependencies of the shared instance. Call it before the first shared();
    // later calls change nothing.
    static void configureShared(SettingsStore& settings, AlertPresenter& alerts,
                                UrlOpener& urlOpener);
    // The one instance, created on first use and never destroyed; null (with a log line)
    // before configureShared().
    static UpdateChecker* shared();
    // Forwards to shared() on each call, so callers can hold an UpdateChecking& from launch
    // while the checker is still only created at the first check.
    static UpdateChecking& sharedChecking();

    // Returns at once; the fetch runs on the event loop, then the decision and any alert run
    // on the main thread, and checkFinished() is emitted. Overlapping checks run independently.
    void checkForUpdates(bool manual, std::function<void()> answered = {}) override;

signals:
    // A check has ended, after any alert it showed was dismissed.
    void checkFinished(bool manual);

private:
    void handleManifest(const UpdateInfo& info, bool manual,
                        const std::optional<std::string>& skippedVersion);
    void reportFailure(const UpdateError& error, bool manual);
    void showUpdateAlert(const UpdateInfo& info, const std::string& localVersion);
    void openDownloadAddress(const std::string& downloadURL);

    SettingsStore& settings;
    AlertPresenter& alerts;
    UrlOpener& urlOpener;
    const QUrl updateURL;
    const std::string lastCheckKey;
    const std::string ignoredVerKey;
    std::unique_ptr<QNetworkAccessManager> urlSession;
    QSslConfiguration tls;
    FetchTimeouts timeouts;
    std::unique_ptr<Clock> systemClock;
    const Clock& clock;
};

} // namespace snipwell
