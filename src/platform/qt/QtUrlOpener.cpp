// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtUrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace snipwell {

// Parses the URL strictly and hands it to the desktop's handler; malformed text returns false
// without reaching the desktop.
bool QtUrlOpener::openUrl(const std::string& url) {
    const QUrl address(QString::fromUtf8(url.data(), url.size()), QUrl::StrictMode);
    if (!address.isValid())
        return false;
    return QDesktopServices::openUrl(address);
}

} // namespace snipwell
