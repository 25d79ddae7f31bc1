// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateChecker.h"

#include "Utils/Log.h"
#include "settings/Preferences.h"
#include "update/UpdateAlerts.h"
#include "update/VersionRules.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QSslSocket>

namespace snipwell {

namespace {

constexpr Log log("UpdateChecker");

struct SharedDependencies {
    SettingsStore* settings = nullptr;
    AlertPresenter* alerts = nullptr;
    UrlOpener* urlOpener = nullptr;
};

// A null settings pointer marks the set as not configured; the three pointers are assigned
// together, so testing that one is enough. They are not owned, and the shared instance keeps
// references to the same objects, so these must live as long as it does.
SharedDependencies& sharedDependencies() {
    static SharedDependencies dependencies;
    return dependencies;
}

class SharedChecking final : public UpdateChecking {
public:
    void checkForUpdates(bool manual, std::function<void()> answered) override {
        if (auto* checker = UpdateChecker::shared())
            checker->checkForUpdates(manual, std::move(answered));
        else if (answered)
            answered();
    }
};

// Nothing outlives the process: no disk cache, cookies in memory only, and the system's proxy
// settings are not used.
std::unique_ptr<QNetworkAccessManager> makeUrlSession() {
    auto manager = std::make_unique<QNetworkAccessManager>();
    manager->setProxy(QNetworkProxy::NoProxy);
    manager->setCache(nullptr);
    manager->setCookieJar(new QNetworkCookieJar(manager.get()));
    return manager;
}

QSslConfiguration makeTlsConfiguration(const QList<QSslCertificate>& caCertificates) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Passing on an empty list would replace the default authorities with none, and then no server
    // certificate could be verified.
    if (!caCertificates.isEmpty())
        tls.setCaCertificates(caCertificates);
    return tls;
}

// An address from the network is opened only when it is an absolute web address.
bool isWebAddress(const QUrl& url) {
    return url.isValid() && !url.isRelative() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

// The refused address in the log, on one line whatever it holds.
std::string printable(const std::string& text) {
    constexpr std::size_t maxLength = 200;
    std::string result;
    // The unsigned type matters: as a signed char the UTF-8 byte 0xe5 would be negative, compare
    // below 0x20 and turn into '?'.
    for (const unsigned char c : text.substr(0, maxLength))
        result += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    return text.size() > maxLength ? result + "..." : result;
}

} // namespace

// The clock reference is bound last and may refer to the object in systemClock, so systemClock
// must stay declared before clock in the class. A clock given in the options is not owned and must
// outlive the checker.
UpdateChecker::UpdateChecker(SettingsStore& settings, AlertPresenter& alerts, UrlOpener& urlOpener,
                             UpdateCheckerOptions options)
    : settings(settings), alerts(alerts), urlOpener(urlOpener),
      updateURL(QString::fromStdString(options.updateURL)),
      lastCheckKey(Preferences::lastUpdateCheckAt),
      ignoredVerKey(Preferences::ignoredUpdateVersion), urlSession(makeUrlSession()),
      tls(makeTlsConfiguration(options.caCertificates)), timeouts(options.timeouts),
      systemClock(options.clock ? nullptr : std::make_unique<SystemClock>()),
      clock(options.clock ? *options.clock : *systemClock) {}

// Defined here because the header only forward-declares QNetworkAccessManager, and the unique_ptr
// needs the complete type to delete it.
UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::configureShared(SettingsStore& settings, AlertPresenter& alerts,
                                    UrlOpener& urlOpener) {
    auto& dependencies = sharedDependencies();
    if (dependencies.settings)
        return;
    dependencies = {&settings, &alerts, &urlOpener};
}

UpdateChecker* UpdateChecker::shared() {
    const auto& dependencies = sharedDependencies();
    if (!dependencies.settings) {
        log.error("The shared update checker is used before it was configured");
        return nullptr;
    }
    // Never destroyed: it lives as long as the application.
    static auto* instance =
        new UpdateChecker(*dependencies.settings, *dependencies.alerts, *dependencies.urlOpener);
    return instance;
}

UpdateChecking& UpdateChecker::sharedChecking() {
    static SharedChecking forwarder;
    return forwarder;
}

void UpdateChecker::checkForUpdates(bool manual, std::function<void()> answered) {
    const std::optional<std::string> skippedVersion = settings.string(ignoredVerKey);
    ManifestFetch::start(
        *urlSession, updateURL, tls, timeouts,
        [this, manual, skippedVersion, answered = std::move(answered)](UpdateFetchResult result) {
            if (answered)
                answered();
            if (const auto* error = std::get_if<UpdateError>(&result))
                reportFailure(*error, manual);
            else
                handleManifest(std::get<UpdateInfo>(result), manual, skippedVersion);
            emit checkFinished(manual);
        });
}

void UpdateChecker::handleManifest(const UpdateInfo& info, bool manual,
                                   const std::optional<std::string>& skippedVersion) {
    // Written before the comparison, so that a current version also counts as checked.
    settings.setDouble(lastCheckKey, clock.now());
    const std::string localVersion = localVersionString();
    if (!isRemoteVersion(info.latestVersion, localVersion)) {
        if (manual)
            alerts.runModal(upToDateAlert(localVersion));
        return;
    }
    // A skipped version silences only the automatic check.
    if (!manual && skippedVersion && *skippedVersion == info.latestVersion)
        return;
    showUpdateAlert(info, localVersion);
}

void UpdateChecker::reportFailure(const UpdateError& error, bool manual) {
    log.info(std::string("ERROR (manual=") + (manual ? "true" : "false") + "):");
    log.continuation("  domain: " + error.domain + ", code: " + std::to_string(error.code));
    log.continuation("  description: " + error.description);
    log.continuation("  URL: " + updateURL.toString().toStdString());
    if (manual)
        alerts.runModal(updateFailedAlert(error));
}

void UpdateChecker::showUpdateAlert(const UpdateInfo& info, const std::string& localVersion) {
    switch (updateChoiceOf(alerts.runModal(updateAvailableAlert(info, localVersion)))) {
    case UpdateChoice::Download:
        openDownloadAddress(info.downloadURL);
        break;
    case UpdateChoice::Skip:
        settings.setString(ignoredVerKey, info.latestVersion);
        break;
    case UpdateChoice::Later:
        break;
    }
}

void UpdateChecker::openDownloadAddress(const std::string& downloadURL) {
    const QUrl address(QString::fromStdString(downloadURL), QUrl::StrictMode);
    if (!isWebAddress(address)) {
        log.error("Refused to open the download address \"" + printable(downloadURL) +
                  "\": only absolute http and https addresses are opened");
        return;
    }
    urlOpener.openUrl(address.toString(QUrl::FullyEncoded).toStdString());
}

} // namespace snipwell
