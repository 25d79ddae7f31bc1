// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateChecker.h"
#include "update/UpdateAlerts.h"

#include "LoopbackManifestServer.h"
#include "fakes/FakeAlertPresenter.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeUrlOpener.h"
#include "fakes/InMemorySettingsStore.h"
#include "settings/Preferences.h"
#include "support/LogCapture.h"
#include "update/UpdateInfoDecoder.h"
#include "update/VersionRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace snipwell {
namespace {

using testing::FakeAlertPresenter;
using testing::FakeClock;
using testing::FakeUrlOpener;
using testing::InMemorySettingsStore;
using testing::LogCapture;
using testing::LoopbackManifestServer;
using testing::ServedResponse;
using namespace std::chrono_literals;

// Drives UpdateChecker against a real HTTPS server on loopback and looks at what comes out:
// alerts, log lines, stored settings and opened addresses. checkerServing() publishes a response
// on a new route and builds a checker for it, runCheck() starts a check and waits for its
// finishing signal, and the test then inspects the fakes. The fixture's tests share one server
// process, while fakes and checker are new for each test. Within a test the fakes keep their
// contents, so loops clear what they compare. The last two tests need no server.
constexpr int laterButton = alertFirstButtonReturn + 1;
// Answers count from alertFirstButtonReturn in the order of updateAlert()'s buttons: download is
// +0, remind later +1 and skip +2.
constexpr int downloadButton = alertFirstButtonReturn;
constexpr int skipButton = alertFirstButtonReturn + 2;
// Far above any version this program will have.
const std::string newerVersion = "999.0.0";

std::string manifest(const std::string& version,
                     const std::string& downloadURL = "https://snipwell.app/download",
                     QJsonObject extra = {}) {
    // The three required keys are written after `extra` was passed in, so an extra key of the same
    // name cannot replace them.
    extra["latest_version"] = QString::fromStdString(version);
    extra["update_log"] = "修复了若干问题\n更快的搜索";
    extra["download_url"] = QString::fromStdString(downloadURL);
    return QJsonDocument(extra).toJson().toStdString();
}

// The text after the two versions repeats the update_log of manifest(), so the two have to be
// changed together.
Alert updateAlert(const std::string& version) {
    return {AlertStyle::Informational,
            "发现新版本",
            "当前版本：" + localVersionString() + "\n最新版本：" + version +
                "\n\n更新内容：\n修复了若干问题\n更快的搜索",
            {"下载更新", "稍后提醒", "跳过此版本"}};
}

// Compares field by field, so that a failure shows which part of the alert differs.
void expectAlert(const Alert& actual, const Alert& expected) {
    EXPECT_EQ(actual.style, expected.style);
    EXPECT_EQ(actual.messageText, expected.messageText);
    EXPECT_EQ(actual.informativeText, expected.informativeText);
    EXPECT_EQ(actual.buttons, expected.buttons);
}

// The server and the route counter are static and last for the whole suite. The members further
// down are built anew for each test, so settings and log start without traces of another test.
class UpdateCheckerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new LoopbackManifestServer;
        // The error is kept and not asserted here; SetUp() then reports it in each test of the
        // fixture.
        startError = server->start();
    }
    static void TearDownTestSuite() {
        // The destructor stops the child process and removes its folder.
        delete server;
        server = nullptr;
    }
    // A fatal failure in SetUp() keeps GoogleTest from running the test's body, which would need
    // the server.
    void SetUp() override { ASSERT_EQ(startError, "") << "the test server did not start"; }

    // Serves `response` on a path of its own and returns a checker that fetches it.
    UpdateChecker& checkerServing(const ServedResponse& response, FetchTimeouts timeouts = {}) {
        // The counter runs on across tests, giving update-1.json, update-2.json and so on, so no
        // checker from here gets a response left by an earlier one.
        const std::string name = "update-" + std::to_string(++routeCount) + ".json";
        server->serve(name, response);
        return makeChecker(server->url(name), server->caCertificates(), timeouts);
    }

    UpdateChecker& makeChecker(const std::string& url, QList<QSslCertificate> authorities,
                               FetchTimeouts timeouts = {}) {
        // Replaces the previous checker, so a reference returned earlier is no longer valid after
        // this call.
        checker = std::make_unique<UpdateChecker>(
            settings, alerts, urlOpener,
            UpdateCheckerOptions{url, std::move(authorities), timeouts, &clock});
        return *checker;
    }

    // Runs one check to its end; the call itself must return before the check ends.
    void runCheck(bool manual) {
        // The spy must be connected before the check starts, or the signal could be missed.
        QSignalSpy finished(checker.get(), &UpdateChecker::checkFinished);
        checker->checkForUpdates(manual);
        // The count is still 0 here because the signal may come only once the event loop runs,
        // which the wait below does.
        ASSERT_EQ(finished.count(), 0) << "checkForUpdates waited for the check";
        // Returns as soon as the signal arrives. The 15 s lie above the longest request limit set
        // in these tests, 10 s.
        ASSERT_TRUE(finished.wait(15'000)) << "the check did not finish";
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toBool(), manual);
    }

    // Rebuilt from the counter, so it names the route of the latest checkerServing() call; a
    // makeChecker() call with another address does not change it.
    std::string lastRoute() const {
        return server->url("update-" + std::to_string(routeCount) + ".json");
    }

    // A failed check logs four lines, alerts only when manual and writes no setting.
    void expectFailure(bool manual, const std::string& domainAndCode,
                       const std::string& description, const std::string& url) {
        // The whole log is compared, so a test that runs several checks has to clear it before
        // each one.
        const std::vector<std::string> expectedLog{
            std::string("[UpdateChecker] ERROR (manual=") + (manual ? "true" : "false") + "):",
            "  domain: " + domainAndCode, "  description: " + description, "  URL: " + url};
        EXPECT_EQ(log.lines(), expectedLog);
        if (manual) {
            ASSERT_EQ(alerts.alerts.size(), 1u);
            const Alert& alert = alerts.alerts[0];
            EXPECT_EQ(alert.messageText, "检查更新失败");
            // What happened in the user's words, then the reason as the log gives it.
            EXPECT_TRUE(alert.informativeText.ends_with("。\n\n" + description))
                << alert.informativeText;
            EXPECT_EQ(alert.buttons, std::vector<std::string>{"确定"});
        } else {
            EXPECT_TRUE(alerts.alerts.empty());
        }
        // Counts writes since the fixture was built, so this helper fits only tests without a
        // successful check or a setting of their own before it. It also shows that a failure
        // leaves the last-check time alone.
        EXPECT_EQ(settings.writeCount(), 0);
    }

    std::optional<double> lastCheckAt() const {
        // Asked first, so that a time that was not stored is told apart from whatever number
        // doubleValue() gives for it.
        if (!settings.hasStoredValue(Preferences::lastUpdateCheckAt))
            return std::nullopt;
        return settings.doubleValue(Preferences::lastUpdateCheckAt);
    }

    static inline LoopbackManifestServer* server = nullptr;
    static inline std::string startError;
    static inline int routeCount = 0;

    InMemorySettingsStore settings;
    FakeAlertPresenter alerts;
    FakeUrlOpener urlOpener;
    // The half second is exact in a double and would reveal a stored time that was cut to whole
    // seconds.
    FakeClock clock{1'766'000'000.5};
    LogCapture log;
    // Declared last and so destroyed first, while the settings, alerts, opener and clock it was
    // given still exist.
    std::unique_ptr<UpdateChecker> checker;
};

TEST_F(UpdateCheckerTest, NewerVersionRaisesTheUpdateAlertOnManualAndAutomaticChecks) {
    for (const bool manual : {true, false}) {
        SCOPED_TRACE(manual);
        alerts.alerts.clear();
        alerts.answers = {laterButton};
        // The settings live through both rounds, so the check's own write is measured as a
        // difference.
        const int writesBefore = settings.writeCount();
        checkerServing({200, manifest(newerVersion)});
        runCheck(manual);

        ASSERT_EQ(alerts.alerts.size(), 1u);
        expectAlert(alerts.alerts[0], updateAlert(newerVersion));
        // Compares an optional with a number, so a missing time fails as well as a wrong one.
        EXPECT_EQ(lastCheckAt(), clock.now());
        EXPECT_EQ(settings.writeCount(), writesBefore + 1) << "only the last-check time";
        EXPECT_TRUE(urlOpener.openedUrls.empty()) << "\"稍后提醒\" opens nothing";
        EXPECT_FALSE(settings.hasStoredValue(Preferences::ignoredUpdateVersion));
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(UpdateCheckerTest, VersionThatIsNotNewerIsReportedOnlyOnManualCheck) {
    struct Case {
        std::string version;
        bool manual;
    };
    const Case cases[] = {
        {localVersionString(), true},
        {localVersionString(), false},
        {"0.0.1", true},
        {"0.0.1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version + (c.manual ? " manual" : " automatic"));
        alerts.alerts.clear();
        // Removing the time and moving the clock keeps one case from passing on the time of the
        // case before: the first check must store 1'766'000'001.5, the second 1'766'000'002.5.
        settings.removeObject(Preferences::lastUpdateCheckAt);
        clock.advance(1);
        checkerServing({200, manifest(c.version)});
        runCheck(c.manual);

        if (c.manual) {
            ASSERT_EQ(alerts.alerts.size(), 1u);
            expectAlert(alerts.alerts[0], {AlertStyle::Informational,
                                           "已是最新版本",
                                           "当前版本 " + localVersionString() + " 已是最新。",
                                           {"确定"}});
        } else {
            EXPECT_TRUE(alerts.alerts.empty());
        }
        EXPECT_EQ(lastCheckAt(), clock.now()) << "a successful fetch counts as a check";
    }
}

TEST_F(UpdateCheckerTest, SkippedVersionSilencesOnlyTheAutomaticCheck) {
    struct Case {
        std::string skipped;
        std::string latest;
        bool manual;
        bool alerts;
    };
    // The same skipped version is silent on an automatic check but shown on a manual one, and a
    // later version is shown even on an automatic check.
    const Case cases[] = {
        {"999.0.0", "999.0.0", false, false},
        {"999.0.0", "999.0.0", true, true},
        {"999.0.0", "999.0.1", false, true},
        // Compared as text: another spelling of the same version is not the skipped one.
        {"999.0", "999.0.0", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skipped + " " + c.latest + (c.manual ? " manual" : " automatic"));
        alerts.alerts.clear();
        settings.setString(Preferences::ignoredUpdateVersion, c.skipped);
        checkerServing({200, manifest(c.latest)});
        runCheck(c.manual);

        ASSERT_EQ(alerts.alerts.size(), c.alerts ? 1u : 0u);
        if (c.alerts)
            expectAlert(alerts.alerts[0], updateAlert(c.latest));
        EXPECT_EQ(lastCheckAt(), clock.now());
        // Checking leaves the skipped version as it was, also when a newer one raises an alert.
        EXPECT_EQ(settings.string(Preferences::ignoredUpdateVersion), c.skipped);
    }
}

TEST_F(UpdateCheckerTest, SkippingAVersionSilencesItUntilALaterOneIsPublished) {
    checkerServing({200, manifest("999.0.0")});
    alerts.answers = {skipButton};
    runCheck(false);
    EXPECT_EQ(settings.string(Preferences::ignoredUpdateVersion), "999.0.0");

    // Same checker and same route, so the manifest is fetched again and the stored version is what
    // keeps it quiet. The alerts are not cleared in this test: their number stays 1 here and
    // becomes 2 with 999.1.0.
    runCheck(false);
    EXPECT_EQ(alerts.alerts.size(), 1u) << "the skipped version alerted again";

    checkerServing({200, manifest("999.1.0")});
    runCheck(false);
    ASSERT_EQ(alerts.alerts.size(), 2u);
    expectAlert(alerts.alerts[1], updateAlert("999.1.0"));
    EXPECT_TRUE(urlOpener.openedUrls.empty());
}

TEST_F(UpdateCheckerTest, DownloadButtonOpensOnlyAbsoluteWebAddresses) {
    struct Case {
        std::string downloadURL;
        bool opens;
    };
    // The scheme may be in capitals, but an address needs a host: "https:/download" has one slash
    // too few to name one, and "/download/latest" has no scheme at all.
    const Case cases[] = {
        {"https://snipwell.app/download/Snipwell-2.0.tar.gz", true},
        {"http://downloads.example.org/snipwell?version=2.0", true},
        {"HTTPS://Snipwell.App/download", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"snipwell-handler://install", false},
        {"/download/latest", false},
        {"https:/download", false},
        {"not an address", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.downloadURL);
        urlOpener.openedUrls.clear();
        log.clear();
        checkerServing({200, manifest(newerVersion, c.downloadURL)});
        alerts.answers = {downloadButton};
        runCheck(true);

        if (c.opens) {
            ASSERT_EQ(urlOpener.openedUrls.size(), 1u);
            EXPECT_EQ(QUrl(QString::fromStdString(urlOpener.openedUrls[0])),
                      QUrl(QString::fromStdString(c.downloadURL)));
            EXPECT_TRUE(log.lines().empty());
        } else {
            EXPECT_TRUE(urlOpener.openedUrls.empty());
            EXPECT_EQ(log.lines(),
                      std::vector<std::string>{
                          "[UpdateChecker] ERROR: Refused to open the download "
                          "address \"" +
                          c.downloadURL + "\": only absolute http and https addresses are opened"});
        }
        // Choosing to download must not mark the version as skipped, whether or not the address
        // was opened.
        EXPECT_FALSE(settings.hasStoredValue(Preferences::ignoredUpdateVersion));
    }
}

TEST_F(UpdateCheckerTest, RefusedAddressIsLoggedOnOneLine) {
    checkerServing({200, manifest(newerVersion, "javascript:x\n[UpdateChecker] forged")});
    alerts.answers = {downloadButton};
    runCheck(true);
    // The line break in the address has to come out as "?", so text from the manifest cannot start
    // a log line of its own. Unreplaced, it would add a second line that looks like the checker's.
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "[UpdateChecker] ERROR: Refused to open the download address "
                               "\"javascript:x?[UpdateChecker] forged\": only absolute http and "
                               "https addresses are opened"});
}

TEST_F(UpdateCheckerTest, ManifestWithExtraKeysDecodes) {
    // The extra keys hold a string, a number and an array, so keys the decoder does not know are
    // passed over whatever their type.
    checkerServing({200, manifest(newerVersion, "https://snipwell.app/download",
                                  {{"minimum_os", "Debian 12"},
                                   {"size", 123456},
                                   {"mirrors", QJsonArray{"https://a.example"}}})});
    runCheck(false);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    expectAlert(alerts.alerts[0], updateAlert(newerVersion));
}

TEST_F(UpdateCheckerTest, MalformedManifestFailsAsADecodingError) {
    struct Case {
        const char* what;
        std::string body;
        int code;
        // The whole description, or its start when it ends with "...".
        std::string description;
    };
    const std::string valid = manifest(newerVersion);
    // The codes tell the stages apart: 1 for text that is not one JSON object, 2 for a missing
    // key, 3 for a value of the wrong type. Two objects in a row count as invalid JSON although
    // each alone would decode.
    const Case cases[] = {
        {"missing key", R"({"latest_version": "999.0", "update_log": "x"})", 2,
         "The manifest has no \"download_url\" key."},
        {"number for a string",
         R"({"latest_version": 999, "update_log": "x", "download_url": "https://a.b/c"})", 3,
         "The manifest's \"latest_version\" is not a string."},
        {"null for a string",
         R"({"latest_version": "999", "update_log": null, "download_url": "https://a.b/c"})", 3,
         "The manifest's \"update_log\" is not a string."},
        {"array", "[" + valid + "]", 1, "The manifest is not a JSON object."},
        {"two objects", valid + valid, 1, "The manifest is not valid JSON: ..."},
        {"not JSON", "<html>Service moved</html>", 1, "The manifest is not valid JSON: ..."},
        {"empty body", "", 1, "The manifest is not valid JSON: ..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        alerts.alerts.clear();
        checkerServing({200, c.body});
        runCheck(true);

        // Checked before the third line is read by its index below.
        ASSERT_EQ(log.lines().size(), 4u);
        std::string description = c.description;
        // The JSON parser's own words are not fixed here. The part before "..." must match the
        // start of the logged text, and the full logged text then serves as the expected
        // description, so the alert has to repeat it exactly.
        if (description.ends_with("...")) {
            const std::string logged = log.lines()[2].substr(std::string("  description: ").size());
            description.resize(description.size() - 3);
            EXPECT_TRUE(logged.starts_with(description)) << logged;
            description = logged;
        }
        expectFailure(true, "DecodingErrorDomain, code: " + std::to_string(c.code), description,
                      lastRoute());
    }
}

TEST_F(UpdateCheckerTest, StatusOtherThan200FailsAsBadServerResponse) {
    // 201 is a success code in HTTP and still fails here. The body is a valid manifest each time,
    // so the status alone can be the cause.
    for (const int status : {304, 500, 404, 201}) {
        for (const bool manual : {true, false}) {
            SCOPED_TRACE(std::to_string(status) + (manual ? " manual" : " automatic"));
            log.clear();
            alerts.alerts.clear();
            checkerServing({status, manifest(newerVersion)});
            runCheck(manual);
            expectFailure(manual, "URLErrorDomain, code: -1011",
                          "Bad server response (HTTP status " + std::to_string(status) + ").",
                          lastRoute());
        }
    }
}

TEST_F(UpdateCheckerTest, ServerThatNeverAnswersFailsAtTheInactivityTimeOut) {
    // The first limit is for inactivity, the second for the whole request. With 300 ms against 10
    // s, the inactivity limit must fire first and is told as 0.3 s.
    checkerServing({200, "", ServedResponse::Mode::silent}, {300ms, 10'000ms});
    runCheck(true);
    expectFailure(true, "NetworkErrorDomain, code: 4",
                  "The request timed out: no data arrived for 0.3 s.", lastRoute());
}

TEST_F(UpdateCheckerTest, ServerThatNeverFinishesFailsAtTheWholeRequestTimeOut) {
    // A byte every 50 ms keeps the inactivity time-out from firing, so only the whole
    // request's limit can end it.
    checkerServing({200, manifest(newerVersion), ServedResponse::Mode::trickle},
                   {1'000ms, 2'000ms});
    runCheck(false);
    // The code is the same 4 as for inactivity; the description alone tells which limit ended the
    // request.
    expectFailure(false, "NetworkErrorDomain, code: 4",
                  "The request timed out: it did not finish within 2 s.", lastRoute());
}

TEST_F(UpdateCheckerTest, BodyOverOneMebibyteFailsWithoutWaitingForItsEnd) {
    // The body has no end, so a checker that waited for it would run into the 10 s limit and
    // report a network error. A decoding error shows that the size stopped it.
    checkerServing({200, "", ServedResponse::Mode::endless}, {10'000ms, 10'000ms});
    runCheck(true);
    expectFailure(true, "DecodingErrorDomain, code: 4",
                  "The manifest is larger than 1048576 bytes.", lastRoute());
}

TEST_F(UpdateCheckerTest, BodyOfExactlyOneMebibyteDecodes) {
    std::string body = manifest(newerVersion);
    // JSON allows spaces after the object, so padding changes the size but not the content. The
    // limit itself is still accepted: 1048576 bytes decode.
    body.resize(maxManifestSize, ' ');
    checkerServing({200, body});
    runCheck(false);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    expectAlert(alerts.alerts[0], updateAlert(newerVersion));
}

TEST_F(UpdateCheckerTest, TransportFailuresFailAsNetworkErrorsToldInTheUsersWords) {
    struct Case {
        const char* what;
        bool trustTestAuthority;
        std::string url;
        int code;
        std::string told;
    };
    // This route has a fixed name and does not move the counter, so the log is compared with the
    // case's own address and not with lastRoute().
    server->serve("trusted.json", {200, manifest(newerVersion)});
    const Case cases[] = {
        {"certificate from an unknown authority", false, server->url("trusted.json"),
         QNetworkReply::SslHandshakeFailedError,
         "无法与更新服务器建立安全连接，请检查系统时间和网络。"},
        // Port 9 (discard) is not served on loopback.
        {"connection refused", true, "https://127.0.0.1:9/update.json",
         QNetworkReply::ConnectionRefusedError, "无法连接到更新服务器，请检查网络连接后再试。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        alerts.alerts.clear();
        // The first case passes no authority, so the test's own, which no system store knows, is
        // not trusted and the handshake fails. The second trusts it, but its connection is refused
        // before any certificate is seen.
        makeChecker(c.url,
                    c.trustTestAuthority ? server->caCertificates() : QList<QSslCertificate>{});
        runCheck(true);
        ASSERT_EQ(log.lines().size(), 4u);
        EXPECT_EQ(log.lines()[1], "  domain: NetworkErrorDomain, code: " + std::to_string(c.code));
        EXPECT_EQ(log.lines()[3], "  URL: " + c.url);
        ASSERT_EQ(alerts.alerts.size(), 1u);
        EXPECT_EQ(alerts.alerts[0].messageText, "检查更新失败");
        // The wording of the reason comes from below the checker and may vary, so it is taken from
        // the log and then required, unchanged, in the alert.
        const std::string reason = log.lines()[2].substr(std::string("  description: ").size());
        EXPECT_EQ(alerts.alerts[0].informativeText, c.told + "\n\n" + reason);
        EXPECT_EQ(settings.writeCount(), 0);
    }
}

TEST_F(UpdateCheckerTest, OverlappingChecksEachRunToTheirEnd) {
    checkerServing({200, manifest(newerVersion)});
    QSignalSpy finished(checker.get(), &UpdateChecker::checkFinished);
    // Both checks start before the event loop runs again, so the second begins while the first is
    // still under way.
    checker->checkForUpdates(true);
    checker->checkForUpdates(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, 15'000));
    // Neither check replaces or silences the other: two signals, two alerts and two writes of the
    // last-check time.
    EXPECT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(settings.writeCount(), 2);
}

TEST(UpdateAlerts, AFailedCheckSaysWhatHappenedInTheUsersWordsThenWhy) {
    const std::string unreachable = "无法连接到更新服务器，请检查网络连接后再试。";
    const std::string unreadable = "更新服务器的回答无法识别，请稍后再试。";
    // Several causes share one sentence: an unknown host and a refused connection both read as
    // unreachable, a bad status and a decoding error both as an answer that cannot be understood.
    const std::pair<UpdateError, std::string> cases[] = {
        {{networkErrorDomain, QNetworkReply::HostNotFoundError, "Host snipwell.app not found"},
         unreachable},
        {{networkErrorDomain, QNetworkReply::ConnectionRefusedError, "Connection refused"},
         unreachable},
        {{networkErrorDomain, QNetworkReply::TimeoutError, "The request timed out"},
         "更新服务器长时间没有回答，请稍后再试。"},
        {{networkErrorDomain, QNetworkReply::SslHandshakeFailedError, "TLS failed"},
         "无法与更新服务器建立安全连接，请检查系统时间和网络。"},
        {{urlErrorDomain, badServerResponseCode, "Bad server response (HTTP status 404)."},
         unreadable},
        {{decodingErrorDomain, 1, "The manifest is not valid JSON"}, unreadable},
    };
    for (const auto& [error, told] : cases) {
        SCOPED_TRACE(error.description);
        const Alert alert = updateFailedAlert(error);
        EXPECT_EQ(alert.messageText, "检查更新失败");
        // The technical reason follows after a blank line, word for word as the error holds it.
        EXPECT_EQ(alert.informativeText, told + "\n\n" + error.description);
    }
}

TEST(UpdateCheckerShared, ExistsOnlyOnceConfiguredAndStaysTheSame) {
    LogCapture log;
    // Depends on nothing having configured the shared checker earlier in the same process; it
    // would then be set and no error would be logged.
    EXPECT_EQ(UpdateChecker::shared(), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[UpdateChecker] ERROR: The shared update "
                                                    "checker is used before it was configured"});

    // Static, because the shared checker stays after this test and was handed these three objects;
    // locals would be gone by then.
    static InMemorySettingsStore settings;
    static FakeAlertPresenter alerts;
    static FakeUrlOpener urlOpener;
    UpdateChecker::configureShared(settings, alerts, urlOpener);
    UpdateChecker* first = UpdateChecker::shared();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(UpdateChecker::shared(), first);
}

} // namespace
} // namespace snipwell
