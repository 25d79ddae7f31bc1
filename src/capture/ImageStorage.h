// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>
#include <string>

namespace snipwell {

struct FileProblem;

// A captured image stored as two PNG files named by its content hash: the full-size image in
// the images folder and a thumbnail, at most 360 points on its longer side and never enlarged,
// in the thumbnails folder. Free functions without state; the capture's image branch is their
// caller.
namespace ImageStorage {

struct SavedImage {
    std::string imagePath;
    std::string thumbnailPath;
    std::string preview;
};

inline constexpr double thumbnailMaxSide = 360.0;

// The image encoded in `format` ("png", "tiff"); nothing when the encoder fails.
std::optional<QByteArray> encoded(const QImage& image, const char* format);

// The image encoded as PNG; nothing for a null image or when the encoder fails.
std::optional<QByteArray> pngData(const QImage& image);

// Writes both files (0600, atomically, replacing earlier ones of the same hash and any link at
// their names) and builds the preview. Nothing, after logging why, when either folder cannot be
// made or is not a real folder of the user's (a link, a file), the image has no PNG encoding or
// either file cannot be written; a full-size file written for a save that then fails is removed
// again. `png`, when given, is the image's PNG encoding already made. A failure of the files
// (not of the encoding) is described in `problem` when given.
std::optional<SavedImage> saveImage(const QImage& image, const std::string& hash,
                                    const std::string& imagesDir, const std::string& thumbnailsDir,
                                    std::optional<QByteArray> png = std::nullopt,
                                    FileProblem* problem = nullptr);

// A smooth scale fitting `maxSide` points on the longer side, never enlarging; nothing when the
// image has no extent.
std::optional<QImage> makeThumbnail(const QImage& image, double maxSide);

// "Image W×H" from the pixel size, or "Image" when either side is below 1.
std::string previewText(const QImage& image);

} // namespace ImageStorage

} // namespace snipwell
