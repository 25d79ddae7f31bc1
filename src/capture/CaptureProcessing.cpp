// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CaptureProcessing.h"

#include "Utils/Log.h"
#include "Utils/SHA256Helper.h"
#include "capture/ImageStorage.h"
#include "platform/system/PrivateFiles.h"
#include "store/ClipboardStore.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QString>
#include <QStringDecoder>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace snipwell::CaptureProcessing {

namespace {

using Kind = PreparedCapture::Kind;

std::string hashOfEncoding(const QByteArray& encoded) {
    return sha256("image|" +
                  sha256Hex(encoded.constData(), static_cast<std::size_t>(encoded.size())));
}

std::string imageDescription(const QImage& image) {
    return "QImage(" + std::to_string(image.width()) + "x" + std::to_string(image.height()) +
           ", format " + std::to_string(static_cast<int>(image.format())) + ", dpr " +
           std::to_string(image.devicePixelRatio()) + ")";
}

// Unicode white space and line breaks only (or nothing at all). Decoded a piece at a time and
// only up to the first other character: a long text is not held again in UTF-16.
bool isBlank(const std::string& text) {
    constexpr std::size_t piece = 4096;
    QStringDecoder decoder(QStringDecoder::Utf8);
    for (std::size_t start = 0; start < text.size(); start += piece) {
        const QString decoded = decoder.decode(
            QByteArrayView(text.data() + start, std::min(piece, text.size() - start)));
        if (!std::all_of(decoded.cbegin(), decoded.cend(), [](QChar c) { return c.isSpace(); }))
            return false;
    }
    return true;
}

std::optional<QImage> renderedSvg(const QByteArray& bytes) {
    QSvgRenderer renderer(bytes);
    const QSize natural = renderer.defaultSize();
    if (!renderer.isValid() || natural.isEmpty())
        return std::nullopt;
    const double scale = std::min(1.0, static_cast<double>(svgMaxSide) /
                                           std::max(natural.width(), natural.height()));
    const QSize size(std::max(1, static_cast<int>(std::lround(natural.width() * scale))),
                     std::max(1, static_cast<int>(std::lround(natural.height() * scale))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

std::optional<PreparedCapture> preparedImage(const CapturedContent& content,
                                             ClipboardStore& store) {
    const std::optional<QImage> image = decodedImage(content.imageBytes, content.imageTarget);
    if (!image)
        return std::nullopt;
    // Encoded once: the hash and the stored file come from the same PNG bytes.
    std::optional<QByteArray> png = ImageStorage::pngData(*image);
    const std::string hash = png ? hashOfEncoding(*png) : imageHash(*image);
    FileProblem problem;
    const auto saved = ImageStorage::saveImage(*image, hash, store.imagesDir(),
                                               store.thumbnailsDir(), std::move(png), &problem);
    if (!saved) {
        // The user hears of it as of a failed insert.
        if (problem.errorNumber != 0)
            store.imageFilesFailed(problem);
        return std::nullopt;
    }
    PreparedCapture capture;
    capture.kind = Kind::Image;
    capture.imagePath = saved->imagePath;
    capture.thumbnailPath = saved->thumbnailPath;
    capture.hash = hash;
    capture.preview = saved->preview;
    return capture;
}

} // namespace

std::string imageHash(const QImage& image) {
    if (auto png = ImageStorage::pngData(image))
        return hashOfEncoding(*png);
    if (auto tiff = ImageStorage::encoded(image, "tiff"))
        return hashOfEncoding(*tiff);
    return sha256("image|" + imageDescription(image));
}

// True when the pixels the reader would read take more than Qt's allocation limit, counted as
// Qt counts them (whole 32-bit words per line); Qt would refuse them with a warning of its own.
bool exceedsAllocationLimit(QImageReader& reader) {
    const qint64 limitMegabytes = QImageReader::allocationLimit();
    const QSize size = reader.size();
    if (limitMegabytes == 0 || !size.isValid())
        return false;
    const int formatDepth = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    const qint64 depth = formatDepth > 0 ? formatDepth : 32;
    const qint64 bytesPerLine = ((size.width() * depth + 31) >> 5) << 2;
    return bytesPerLine * size.height() / (qint64{1024} * 1024) > limitMegabytes;
}

std::optional<QImage> decodedImage(const QByteArray& bytes, const std::string& target) {
    if (bytes.isEmpty())
        return std::nullopt;
    if (target == "image/svg+xml")
        return renderedSvg(bytes);
    // Its size is read from its header first: an image above Qt's allocation limit is never
    // handed to the decoder, and the log says what was not read.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (exceedsAllocationLimit(reader)) {
        const QSize size = reader.size();
        Log("ImageStorage")
            .error("The copied image of " + std::to_string(size.width()) + "\u00D7" +
                   std::to_string(size.height()) + " pixels takes more than the " +
                   std::to_string(QImageReader::allocationLimit()) +
                   " MB an image may; it is not read.");
        return std::nullopt;
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<PreparedCapture> prepare(CapturedContent content, ClipboardStore& store) {
    std::optional<PreparedCapture> capture;
    if (content.hasFiles()) {
        capture.emplace();
        capture->kind = Kind::Files;
        capture->filePaths = std::move(content.filePaths);
    } else if (content.hasImage()) {
        capture = preparedImage(content, store);
    }
    if (!capture && content.text && !isBlank(*content.text)) {
        capture.emplace();
        capture->kind = Kind::Text;
        capture->text = std::move(*content.text);
    }
    if (capture)
        capture->sourceApp = std::move(content.sourceApp);
    return capture;
}

void insert(ClipboardStore& store, const PreparedCapture& capture) {
    switch (capture.kind) {
    case Kind::Files:
        store.insertOrUpdateFile(capture.filePaths, capture.sourceApp);
        return;
    case Kind::Image:
        store.insertOrUpdateImage(capture.imagePath, capture.thumbnailPath, capture.hash,
                                  capture.preview, capture.sourceApp);
        return;
    case Kind::Text:
        store.insertOrUpdate(capture.text, capture.sourceApp);
        return;
    }
}

} // namespace snipwell::CaptureProcessing
