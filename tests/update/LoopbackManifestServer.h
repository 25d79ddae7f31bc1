// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>

#include <string>

namespace snipwell::testing {

// What the server answers on one path.
struct ServedResponse {
    enum class Mode {
        normal,  // the status and the body
        silent,  // reads the request and never answers
        trickle, // status 200, then one byte every 50 ms, never ending
        endless, // status 200, then an unbounded body
    };
    int status = 200;
    std::string body;
    Mode mode = Mode::normal;
};

// An HTTPS server on 127.0.0.1 run by tests/update/manifest_server.py, with a certificate
// authority and a server certificate made by openssl in a temporary folder.
class LoopbackManifestServer final {
public:
    LoopbackManifestServer() = default;
    ~LoopbackManifestServer();
    LoopbackManifestServer(const LoopbackManifestServer&) = delete;
    LoopbackManifestServer& operator=(const LoopbackManifestServer&) = delete;

    // Empty on success, else why the server could not start.
    std::string start();

    // The authority that signed the server's certificate.
    QList<QSslCertificate> caCertificates() const { return authority; }
    // "https://127.0.0.1:<port>/<name>"
    std::string url(const std::string& name) const;
    // From now on a GET of url(name) answers `response`.
    void serve(const std::string& name, const ServedResponse& response);

private:
    std::string makeCertificates();
    std::string run(const QStringList& arguments);

    QTemporaryDir folder;
    QProcess server;
    QList<QSslCertificate> authority;
    int port = 0;
};

} // namespace snipwell::testing
