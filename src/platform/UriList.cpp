// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UriList.h"

#include <QList>
#include <QUrl>

#include <optional>

namespace snipwell {

namespace {

std::optional<std::string> localFilePath(const QByteArray& line) {
    const QUrl url = QUrl::fromEncoded(line, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // An empty host and "localhost" both mean this machine.
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // Decoded to bytes, not to a QString: a file name need not be valid UTF-8.
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!path.startsWith('/'))
        return std::nullopt;
    return path.toStdString();
}

std::vector<std::string> pathsFromLines(const QList<QByteArray>& lines) {
    std::vector<std::string> paths;
    for (const QByteArray& rawLine : lines) {
        // Trimming also removes the CR that splitting at LF leaves on each line.
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (auto path = localFilePath(line))
            paths.push_back(std::move(*path));
    }
    return paths;
}

QByteArray encodedFileUrl(const std::string& path) {
    // Encoded from the bytes, so that a name that is not UTF-8 survives the round trip.
    return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
}

} // namespace

std::vector<std::string> localFilePathsFromUriList(const QByteArray& uriList) {
    return pathsFromLines(uriList.split('\n'));
}

std::vector<std::string> localFilePathsFromGnomeCopiedFiles(const QByteArray& copiedFiles) {
    QList<QByteArray> lines = copiedFiles.split('\n');
    if (!lines.isEmpty()) {
        // Removed only if present, so a list without an action line keeps its first URL. The
        // result does not tell a cut from a copy.
        const QByteArray action = lines.front().trimmed();
        if (action == "copy" || action == "cut")
            lines.removeFirst();
    }
    return pathsFromLines(lines);
}

QByteArray uriListFromPaths(const std::vector<std::string>& paths) {
    QByteArray list;
    for (const std::string& path : paths)
        list += encodedFileUrl(path) + "\r\n";
    return list;
}

QByteArray gnomeCopiedFilesFromPaths(const std::vector<std::string>& paths) {
    // The line feed goes before each URL, so the text has none at its end; no paths give "copy"
    // alone.
    QByteArray offer = "copy";
    for (const std::string& path : paths)
        offer += '\n' + encodedFileUrl(path);
    return offer;
}

} // namespace snipwell
