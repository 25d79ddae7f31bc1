#include "platform/QtPasteboard.h"

#include "platform/ClipboardSource.h"
#include "platform/PasswordManagerHint.h"
#include "platform/UriList.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>

#include <algorithm>

namespace snipwell {

namespace {

constexpr auto uriListType = "text/uri-list";
constexpr auto gnomeCopiedFilesType = "x-special/gnome-copied-files";

// Qt refuses to decode an image above 128 MB by default, which a photo of a current phone
// camera (48 megapixels, about 190 MB decoded) exceeds: its copy would leave nothing behind.
// The higher limit still keeps out sizes no screen or camera produces.
constexpr int imageAllocationLimitMegabytes = 512;

const char* mimeType(PasteboardDataType type) {
    switch (type) {
    case PasteboardDataType::Tiff:
        return "image/tiff";
    case PasteboardDataType::Png:
        return "image/png";
    }
    return "";
}

// Real text targets only: Qt would otherwise also hand out a uri-list as text.
bool offersText(const QMimeData& mime) {
    const QStringList formats = mime.formats();
    return std::any_of(formats.cbegin(), formats.cend(), [](const QString& format) {
        return format == QLatin1String("text/plain") ||
               format.startsWith(QLatin1String("text/plain;"));
    });
}

} // namespace

QtPasteboard::QtPasteboard(QObject* parent)
    : QObject(parent), clipboard(QGuiApplication::clipboard()) {
    // 0 stands for no limit at all (set through QT_IMAGEIO_MAXALLOC) and stays.
    const int limit = QImageReader::allocationLimit();
    if (limit != 0 && limit < imageAllocationLimitMegabytes)
        QImageReader::setAllocationLimit(imageAllocationLimitMegabytes);
    connect(clipboard, &QClipboard::dataChanged, this, &QtPasteboard::clipboardChanged);
}

void QtPasteboard::clipboardChanged() {
    // Qt also reports the selection it has just taken for our own write, during the write and,
    // with a delay, from the server; those changes were counted when they were made. A copy
    // made in one of the program's own text fields is a change like any other.
    if (isWriting || (clipboard->ownsClipboard() && written && contents() == written))
        return;
    ++count;
}

const QMimeData* QtPasteboard::contents() const {
    return clipboard->mimeData(QClipboard::Clipboard);
}

bool QtPasteboard::isConcealed() const {
    const QMimeData* mime = contents();
    const QString hintType = QString::fromUtf8(passwordManagerHintType);
    if (!mime || !mime->hasFormat(hintType))
        return false;
    const QByteArray hint = mime->data(hintType);
    return isSecretPasswordManagerHint(std::string_view(hint.constData(), hint.size()));
}

std::vector<std::string> QtPasteboard::filePaths() const {
    const QMimeData* mime = contents();
    if (!mime)
        return {};
    if (mime->hasFormat(uriListType)) {
        auto paths = localFilePathsFromUriList(mime->data(uriListType));
        if (!paths.empty())
            return paths;
    }
    if (mime->hasFormat(gnomeCopiedFilesType))
        return localFilePathsFromGnomeCopiedFiles(mime->data(gnomeCopiedFilesType));
    return {};
}

std::optional<QImage> QtPasteboard::image() const {
    const QMimeData* mime = contents();
    if (!mime || !mime->hasImage())
        return std::nullopt;
    // Qt decodes within its allocation limit; a larger image comes back null.
    QImage decoded = qvariant_cast<QImage>(mime->imageData());
    if (decoded.isNull())
        return std::nullopt;
    return decoded;
}

std::optional<QByteArray> QtPasteboard::data(PasteboardDataType type) const {
    const QMimeData* mime = contents();
    const char* format = mimeType(type);
    if (!mime || !mime->hasFormat(format))
        return std::nullopt;
    QByteArray bytes = mime->data(format);
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<std::string> QtPasteboard::string() const {
    const QMimeData* mime = contents();
    if (!mime || !offersText(*mime))
        return std::nullopt;
    return mime->text().toStdString();
}

void QtPasteboard::replaceContents(QMimeData* data) {
    // The mark by which the capture knows this change as the program's own, whenever it sees it.
    if (data)
        data->setData(QString::fromUtf8(ownOfferTarget.data(), ownOfferTarget.size()),
                      QByteArray("1"));
    isWriting = true;
    written = data;
    if (data)
        clipboard->setMimeData(data, QClipboard::Clipboard);
    else
        clipboard->clear(QClipboard::Clipboard);
    isWriting = false;
    ++count;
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
    data->setData(uriListType, uriListFromPaths(paths));
    data->setData(gnomeCopiedFilesType, gnomeCopiedFilesFromPaths(paths));
    replaceContents(data);
}

void QtPasteboard::writeImage(const QImage& image) {
    auto* data = new QMimeData;
    data->setImageData(image);
    replaceContents(data);
}

} // namespace snipwell
