// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ImageStorage.h"

#include "Utils/Log.h"
#include "platform/system/PrivateFiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace snipwell {

namespace {

// Keeps a picture as two PNG files of the same name, the hash plus ".png": the full image in one
// folder, a reduced one in another. saveImage() leads: it makes the images folder, encodes the
// picture unless the caller brought PNG bytes, writes the full image, then has saveThumbnail() do
// the same for the scaled copy. The result is given only when both files are written. No state is
// kept between calls.
constexpr Log log("ImageStorage");

// The error_code form does not throw: a path that cannot be examined counts as absent.
bool itemExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error);
}

// Written beside the target and renamed over it: a link planted at that name is replaced,
// never written through.
std::optional<FileProblem> writeAtomically(const std::string& path, const QByteArray& bytes) {
    // The test decides only the log line; the write is the same for a link and a plain file.
    if (isSymbolicLink(path))
        log.info("Replacing the symbolic link " + path + "; its target is left alone");
    return writePrivateFile(path, std::string_view(bytes.constData(), bytes.size()));
}

std::string fileIn(const std::string& folder, const std::string& hash) {
    return (std::filesystem::path(folder) / (hash + ".png")).string();
}

// Logs and describes a failure to make the folder or write the file.
std::optional<FileProblem> saveThumbnail(const QImage& image, const QByteArray& png,
                                         const std::string& thumbnailsDir,
                                         const std::string& thumbnailPath) {
    if (auto failure = makePrivateFolder(thumbnailsDir, FolderLinks::Refused)) {
        log.error("Failed to write thumbnail: " + thumbnailsDir + ": " + failure->text);
        return failure;
    }
    std::optional<QByteArray> thumbnailPng;
    if (auto thumbnail = ImageStorage::makeThumbnail(image, ImageStorage::thumbnailMaxSide))
        thumbnailPng = ImageStorage::pngData(*thumbnail);
    // Without a scaled encoding the full-size image stands in for the thumbnail.
    auto failure = writeAtomically(thumbnailPath, thumbnailPng ? *thumbnailPng : png);
    if (failure)
        log.error("Failed to write thumbnail: " + thumbnailPath + ": " + failure->text);
    return failure;
}

} // namespace

std::optional<QByteArray> ImageStorage::encoded(const QImage& image, const char* format) {
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    // The format is named because a buffer has no file suffix to take it from.
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> ImageStorage::pngData(const QImage& image) {
    return encoded(image, "png");
}

std::optional<QImage> ImageStorage::makeThumbnail(const QImage& image, double maxSide) {
    // Measured in points, not pixels: 1000 by 500 pixels at a device pixel ratio of 2 count as 500
    // by 250.
    const QSizeF points = image.deviceIndependentSize();
    const double width = points.width();
    const double height = points.height();
    if (image.isNull() || width <= 0 || height <= 0)
        return std::nullopt;
    // The tighter side decides, and the 1.0 keeps a small picture from being enlarged. With a
    // `maxSide` of 200, 800 by 400 points give min(0.25, 0.5, 1.0) = 0.25, so 200 by 100 pixels.
    const double scale = std::min({maxSide / width, maxSide / height, 1.0});
    // Pixels must be whole; a side that would round to nothing keeps one pixel.
    const int targetWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    // With a `maxSide` of 200, 1000 by 2 points scale by 0.2: the height of 0.4 rounds to 0 and is
    // raised to 1.
    const int targetHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    QImage thumbnail =
        image.scaled(targetWidth, targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // One pixel is one point in the thumbnail, whatever ratio the source had.
    thumbnail.setDevicePixelRatio(1.0);
    if (thumbnail.isNull())
        return std::nullopt;
    return thumbnail;
}

// Gives the size in pixels, unlike makeThumbnail(): 1000 by 500 pixels read "Image 1000×500" at
// any device pixel ratio.
std::string ImageStorage::previewText(const QImage& image) {
    const int width = image.isNull() ? 0 : image.width();
    const int height = image.isNull() ? 0 : image.height();
    if (width < 1 || height < 1)
        return "Image";
    return "Image " + std::to_string(width) + "\u00D7" + std::to_string(height);
}

// `png`, when given, is written as it is and spares the encoding; `image` is still needed for the
// thumbnail and the preview text. `problem` may be null, and is filled only when a folder or a
// file fails.
std::optional<ImageStorage::SavedImage>
ImageStorage::saveImage(const QImage& image, const std::string& hash, const std::string& imagesDir,
                        const std::string& thumbnailsDir, std::optional<QByteArray> png,
                        FileProblem* problem) {
    // A real folder of the user's: a link would send the write into another folder.
    if (auto failure = makePrivateFolder(imagesDir, FolderLinks::Refused)) {
        log.error("Cannot create " + imagesDir + ": " + failure->text);
        log.error("Failed to create image directories.");
        if (problem)
            *problem = std::move(*failure);
        return std::nullopt;
    }
    if (!png)
        png = pngData(image);
    // No file was touched yet, so there is no FileProblem to hand out and `problem` stays as the
    // caller left it.
    if (!png) {
        log.error("Failed to get PNG data from image.");
        return std::nullopt;
    }

    // The name depends on the hash alone, so saving the same hash again replaces the file instead
    // of adding one.
    const std::string imagePath = fileIn(imagesDir, hash);
    // An earlier copy of the same picture may own the file: a failed thumbnail leaves it.
    const bool imageWasThere = itemExists(imagePath);
    if (auto failure = writeAtomically(imagePath, *png)) {
        log.error("Failed to write original image.");
        log.continuation("  path: " + imagePath);
        log.continuation(std::string("  parent exists: ") +
                         (itemExists(imagesDir) ? "true" : "false"));
        log.continuation("  error: " + failure->text);
        if (problem)
            *problem = std::move(*failure);
        return std::nullopt;
    }

    const std::string thumbnailPath = fileIn(thumbnailsDir, hash);
    if (auto failure = saveThumbnail(image, *png, thumbnailsDir, thumbnailPath)) {
        // Uses the answer taken before the write, as afterwards the file exists in both cases. A
        // file this call created goes, so that no image stays behind without its thumbnail.
        if (!imageWasThere)
            removeFromFolder(imagesDir, hash + ".png");
        if (problem)
            *problem = std::move(*failure);
        return std::nullopt;
    }
    return SavedImage{imagePath, thumbnailPath, previewText(image)};
}

} // namespace snipwell
