// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoopbackManifestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace snipwell::testing {

namespace {

// Runs a Python HTTPS server as a child process for tests that need real TLS. start() makes the
// routes folder and the certificates, launches the child and learns its port from the first line
// it prints, so url() is of use only after that. Later calls of serve() reach the running child
// through route files in the shared temporary folder. The destructor ends the child before that
// folder is removed.
constexpr int processTimeoutMs = 30'000;

// These words go into the route file as "mode", so the server script has to know the same
// spellings.
const char* modeName(ServedResponse::Mode mode) {
    switch (mode) {
    case ServedResponse::Mode::silent:
        return "silent";
    case ServedResponse::Mode::trickle:
        return "trickle";
    case ServedResponse::Mode::endless:
        return "endless";
    // There is no default label, so a compiler that checks switches can report a mode added later;
    // without a case here it would be served as "normal".
    case ServedResponse::Mode::normal:
        break;
    }
    return "normal";
}

} // namespace

LoopbackManifestServer::~LoopbackManifestServer() {
    // Also true when start() was not called or gave up before launching the child.
    if (server.state() == QProcess::NotRunning)
        return;
    server.closeWriteChannel(); // the server exits when its standard input closes
    // Five seconds to leave by itself, then a kill. The second wait lets the child end before the
    // QProcess is destroyed and the folder it reads from is deleted.
    if (!server.waitForFinished(5000)) {
        server.kill();
        server.waitForFinished(5000);
    }
}

std::string LoopbackManifestServer::start() {
    if (!folder.isValid())
        return "no temporary folder";
    if (!QDir(folder.path()).mkpath("routes"))
        return "cannot create the routes folder";
    if (auto error = makeCertificates(); !error.empty())
        return error;

    // The child's error output goes to the test's own, so the pipe read below carries standard
    // output alone.
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(SNIPWELL_PYTHON3, {SNIPWELL_MANIFEST_SERVER, folder.filePath("server.pem"),
                                    folder.filePath("server.key"), folder.filePath("routes")});
    QDeadlineTimer deadline(processTimeoutMs);
    // A read may bring part of a line, hence the loop. One deadline covers all rounds: after 10 s
    // of waiting, the next wait gets at most 20 s.
    while (!server.canReadLine()) {
        if (deadline.hasExpired() || !server.waitForReadyRead(deadline.remainingTime()))
            return "the server did not start: " + server.errorString().toStdString();
    }
    const QByteArray line = server.readLine().trimmed();
    if (!line.startsWith("PORT "))
        return "unexpected first line from the server: " + line.toStdString();
    // Skips the five characters of "PORT ", so "PORT 40123" gives 40123.
    port = line.mid(5).toInt();
    return {};
}

std::string LoopbackManifestServer::url(const std::string& name) const {
    return "https://127.0.0.1:" + std::to_string(port) + "/" + name;
}

// Serving a name again replaces its route. The suffix is added to the whole name: "update-1.json"
// is stored as routes/update-1.json.json.
void LoopbackManifestServer::serve(const std::string& name, const ServedResponse& response) {
    const QJsonObject route{{"status", response.status},
                            {"body", QString::fromStdString(response.body)},
                            {"mode", modeName(response.mode)}};
    // Written aside and renamed, so that the server never reads half a route.
    QSaveFile file(folder.filePath(QString::fromStdString("routes/" + name + ".json")));
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(route).toJson());
    file.commit();
}

std::string LoopbackManifestServer::makeCertificates() {
    const QString dir = folder.path() + "/";
    {
        // The enclosing block closes the file, and so flushes it, before openssl reads it through
        // -extfile.
        QFile extensions(dir + "server.ext");
        if (!extensions.open(QIODevice::WriteOnly))
            return "cannot write server.ext";
        extensions.write("basicConstraints=critical,CA:FALSE\n"
                         "keyUsage=critical,digitalSignature\n"
                         "extendedKeyUsage=serverAuth\n"
                         "subjectAltName=IP:127.0.0.1\n");
    }
    // -nodes leaves the private keys unencrypted, so neither openssl nor the server stops to ask
    // for a passphrase.
    const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // The order is fixed: a self-signed authority, then the server's key and signing request, then
    // the signature, which reads ca.pem, ca.key and server.csr from the first two steps.
    const QList<QStringList> steps{
        QStringList{"req", "-x509"} + ecKey +
            QStringList{"-keyout", dir + "ca.key", "-out", dir + "ca.pem", "-days", "2", "-subj",
                        "/CN=Snipwell Test Authority", "-addext",
                        "basicConstraints=critical,CA:TRUE", "-addext",
                        "keyUsage=critical,keyCertSign,cRLSign"},
        QStringList{"req"} + ecKey +
            QStringList{"-keyout", dir + "server.key", "-out", dir + "server.csr", "-subj",
                        "/CN=127.0.0.1"},
        QStringList{"x509", "-req", "-in", dir + "server.csr", "-CA", dir + "ca.pem", "-CAkey",
                    dir + "ca.key", "-CAcreateserial", "-days", "2", "-extfile", dir + "server.ext",
                    "-out", dir + "server.pem"},
    };
    for (const auto& arguments : steps) {
        if (auto error = run(arguments); !error.empty())
            return error;
    }
    authority = QSslCertificate::fromPath(dir + "ca.pem");
    return authority.isEmpty() ? "cannot read ca.pem" : std::string();
}

std::string LoopbackManifestServer::run(const QStringList& arguments) {
    QProcess openssl;
    // openssl explains failures on its error output; merging the channels puts that text into the
    // returned message.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(SNIPWELL_OPENSSL, arguments);
    // The wait also fails when openssl cannot be started, and the exit code means something only
    // once the process has finished, so it is tested second.
    if (!openssl.waitForFinished(processTimeoutMs) || openssl.exitCode() != 0)
        return "openssl " + arguments.join(' ').toStdString() +
               " failed: " + openssl.readAll().toStdString();
    return {};
}

} // namespace snipwell::testing
