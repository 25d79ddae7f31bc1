#include "capture/ImageStorage.h"

#include "Utils/Log.h"
#include "platform/Pasteboard.h"
#include "platform/PrivateFiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace snipwell {

namespace {

const Log imageLog("ImageStorage");

bool itemExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error);
}

// Written beside the target and renamed over it: a link planted at that name is replaced,
// never written through.
std::optional<FileProblem> writeAtomically(const std::string& path, const QByteArray& bytes) {
    if (isSymbolicLink(path))
        imageLog.info("Replacing the symbolic link " + path + "; its target is left alone");
    return writePrivateFile(path, std::string_view(bytes.constData(), bytes.size()));
}

std::string fileIn(const std::string& folder, const std::string& hash) {
    return (std::filesystem::path(folder) / (hash + ".png")).string();
}

// True when the pixels of the image `reader` would read take more than Qt's allocation limit,
// counted as Qt counts them (whole 32-bit words per line); Qt would refuse them with a warning.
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

std::optional<QImage> decoded(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (exceedsAllocationLimit(reader)) {
        const QSize size = reader.size();
        imageLog.error("The copied image of " + std::to_string(size.width()) + "\u00D7" +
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

} // namespace

std::optional<QByteArray> ImageStorage::encoded(const QImage& image, const char* format) {
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> ImageStorage::pngData(const QImage& image) {
    return encoded(image, "png");
}

std::optional<QImage> ImageStorage::imageFromPasteboard(const Pasteboard& pasteboard) {
    if (auto image = pasteboard.image(); image && !image->isNull())
        return image;
    auto bytes = pasteboard.data(PasteboardDataType::Tiff);
    if (!bytes)
        bytes = pasteboard.data(PasteboardDataType::Png);
    if (!bytes)
        return std::nullopt;
    return decoded(*bytes);
}

std::optional<QImage> ImageStorage::makeThumbnail(const QImage& image, double maxSide) {
    const QSizeF points = image.deviceIndependentSize();
    const double width = points.width();
    const double height = points.height();
    if (image.isNull() || width <= 0 || height <= 0)
        return std::nullopt;
    const double scale = std::min({maxSide / width, maxSide / height, 1.0});
    // Pixels must be whole; a side that would round to nothing keeps one pixel.
    const int targetWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int targetHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    QImage thumbnail =
        image.scaled(targetWidth, targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    thumbnail.setDevicePixelRatio(1.0);
    if (thumbnail.isNull())
        return std::nullopt;
    return thumbnail;
}

std::string ImageStorage::previewText(const QImage& image) {
    const int width = image.isNull() ? 0 : image.width();
    const int height = image.isNull() ? 0 : image.height();
    if (width < 1 || height < 1)
        return "Image";
    return "Image " + std::to_string(width) + "\u00D7" + std::to_string(height);
}

std::optional<ImageStorage::SavedImage>
ImageStorage::saveImage(const QImage& image, const std::string& hash, const std::string& imagesDir,
                        const std::string& thumbnailsDir, std::optional<QByteArray> png,
                        FileProblem* problem) {
    // A real folder of the user's: a link would send the write into another folder.
    if (auto failure = makePrivateFolder(imagesDir, FolderLinks::Refused)) {
        imageLog.error("Cannot create " + imagesDir + ": " + failure->text);
        imageLog.error("Failed to create image directories.");
        if (problem)
            *problem = std::move(*failure);
        return std::nullopt;
    }
    if (!png)
        png = pngData(image);
    if (!png) {
        imageLog.error("Failed to get PNG data from image.");
        return std::nullopt;
    }

    const std::string imagePath = fileIn(imagesDir, hash);
    if (auto failure = writeAtomically(imagePath, *png)) {
        imageLog.error("Failed to write original image.");
        imageLog.continuation("  path: " + imagePath);
        imageLog.continuation(std::string("  parent exists: ") +
                              (itemExists(imagesDir) ? "true" : "false"));
        imageLog.continuation("  error: " + failure->text);
        if (problem)
            *problem = std::move(*failure);
        return std::nullopt;
    }

    const std::string thumbnailPath = fileIn(thumbnailsDir, hash);
    saveThumbnail(image, *png, thumbnailsDir, thumbnailPath);
    return SavedImage{imagePath, thumbnailPath, previewText(image)};
}

void ImageStorage::saveThumbnail(const QImage& image, const QByteArray& png,
                                 const std::string& thumbnailsDir,
                                 const std::string& thumbnailPath) {
    // The entry is kept without its thumbnail; the card then shows the full-size image.
    if (auto failure = makePrivateFolder(thumbnailsDir, FolderLinks::Refused)) {
        imageLog.error("Failed to write thumbnail: " + thumbnailsDir + ": " + failure->text);
        return;
    }
    std::optional<QByteArray> thumbnailPng;
    if (auto thumbnail = makeThumbnail(image, thumbnailMaxSide))
        thumbnailPng = pngData(*thumbnail);
    if (thumbnailPng) {
        if (auto failure = writeAtomically(thumbnailPath, *thumbnailPng))
            imageLog.error("Failed to write thumbnail: " + failure->text);
        return;
    }
    // Without a thumbnail the full-size image stands in for it; a failure here is silent.
    writeAtomically(thumbnailPath, png);
}

} // namespace snipwell
