// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtPasteboard.h"

#include "platform/ClipboardSource.h"
#include "platform/ClipboardTargets.h"
#include "platform/UriList.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>

namespace snipwell {

namespace {

// Qt refuses to decode an image above 128 MB by default, which a photo of a current phone
// camera (48 megapixels, about 190 MB decoded) exceeds: its copy would leave nothing behind.
// The higher limit still keeps out sizes no screen or camera produces.
constexpr int imageAllocationLimitMegabytes = 512;

} // namespace

QtPasteboard::QtPasteboard() : clipboard(QGuiApplication::clipboard()) {
    // 0 stands for no limit at all (set through QT_IMAGEIO_MAXALLOC) and stays.
    const int limit = QImageReader::allocationLimit();
    if (limit != 0 && limit < imageAllocationLimitMegabytes)
        QImageReader::setAllocationLimit(imageAllocationLimitMegabytes);
}

void QtPasteboard::replaceContents(QMimeData* data) {
    if (!data) {
        clipboard->clear(QClipboard::Clipboard);
        return;
    }
    // The mark by which the capture knows this change as the program's own, whenever it sees it.
    data->setData(QString::fromUtf8(ownOfferTarget.data(), ownOfferTarget.size()), QByteArray("1"));
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

void QtPasteboard::clearContents() {
    replaceContents(nullptr);
}

void QtPasteboard::setString(const std::string& text) {
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(text));
    replaceContents(data);
}

void QtPasteboard::writeFileUrls(const std::vector<std::string>& paths) {
    auto* data = new QMimeData;
    data->setData(uriListTarget, uriListFromPaths(paths));
    data->setData(gnomeCopiedFilesTarget, gnomeCopiedFilesFromPaths(paths));
    replaceContents(data);
}

void QtPasteboard::writeImage(const QImage& image) {
    auto* data = new QMimeData;
    data->setImageData(image);
    replaceContents(data);
}

} // namespace snipwell
