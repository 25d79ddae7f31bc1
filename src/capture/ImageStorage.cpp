#include "capture/ImageStorage.h"

#include "Utils/Log.h"
#include "platform/Pasteboard.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>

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

// The error's description when the file could not be written, nothing on success.
std::optional<std::string> writeAtomically(const std::string& path, const QByteArray& bytes) {
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString().toStdString();
    if (file.write(bytes) != bytes.size()) {
        std::string error = file.errorString().toStdString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString().toStdString();
    return std::nullopt;
}

std::string fileIn(const std::string& folder, const std::string& hash) {
    return (std::filesystem::path(folder) / (hash + ".png")).string();
}

std::optional<QImage> decoded(const QByteArray& bytes) {
    // Qt refuses images above its allocation limit; those come back null like any other
    // undecodable bytes.
    QImage image = QImage::fromData(bytes);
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

bool ImageStorage::ensureDir(const std::string& path) {
    // Any item in that place counts, an ordinary file included; the write then fails instead.
    if (itemExists(path))
        return true;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path), error);
    if (!error)
        return true;
    imageLog.error("Cannot create " + path + ": " + error.message());
    return false;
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
                        const std::string& thumbnailsDir, std::optional<QByteArray> png) {
    if (!ensureDir(imagesDir) || !ensureDir(thumbnailsDir)) {
        imageLog.error("Failed to create image directories.");
        return std::nullopt;
    }
    if (!png)
        png = pngData(image);
    if (!png) {
        imageLog.error("Failed to get PNG data from image.");
        return std::nullopt;
    }

    const std::string imagePath = fileIn(imagesDir, hash);
    if (auto error = writeAtomically(imagePath, *png)) {
        imageLog.error("Failed to write original image.");
        imageLog.continuation("  path: " + imagePath);
        imageLog.continuation(std::string("  parent exists: ") +
                              (itemExists(imagesDir) ? "true" : "false"));
        imageLog.continuation("  error: " + *error);
        return std::nullopt;
    }

    const std::string thumbnailPath = fileIn(thumbnailsDir, hash);
    std::optional<QByteArray> thumbnailPng;
    if (auto thumbnail = makeThumbnail(image, thumbnailMaxSide))
        thumbnailPng = pngData(*thumbnail);
    if (thumbnailPng) {
        if (auto error = writeAtomically(thumbnailPath, *thumbnailPng))
            imageLog.error("Failed to write thumbnail: " + *error);
    } else {
        // Without a thumbnail the full-size image stands in for it; a failure here is silent.
        writeAtomically(thumbnailPath, *png);
    }

    return SavedImage{imagePath, thumbnailPath, previewText(image)};
}

} // namespace snipwell
