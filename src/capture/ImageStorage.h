#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>
#include <string>

namespace snipwell {

class Pasteboard;

// A captured image stored as two PNG files named by its content hash: the full-size image in
// the images folder and a thumbnail, at most 360 points on its longer side and never enlarged,
// in the thumbnails folder. Static functions without state; the monitor's image branch is
// their caller.
class ImageStorage final {
public:
    struct SavedImage {
        std::string imagePath;
        std::string thumbnailPath;
        std::string preview;
    };

    static constexpr double thumbnailMaxSide = 360.0;

    ImageStorage() = delete;

    // The image encoded in `format` ("png", "tiff"); nothing when the encoder fails.
    static std::optional<QByteArray> encoded(const QImage& image, const char* format);

    // The image encoded as PNG; nothing for a null image or when the encoder fails.
    static std::optional<QByteArray> pngData(const QImage& image);

    // The clipboard's own decoded image, else its raw TIFF bytes, else its raw PNG bytes,
    // decoded; nothing when none is offered or the chosen bytes do not decode.
    static std::optional<QImage> imageFromPasteboard(const Pasteboard& pasteboard);

    // Writes both files (atomically, replacing earlier ones of the same hash) and builds the
    // preview. Nothing, after logging why, when the folders cannot be made, the image has no PNG
    // encoding or the full-size file cannot be written; a failed thumbnail write is logged and
    // does not fail the save. `png`, when given, is the image's PNG encoding already made.
    static std::optional<SavedImage> saveImage(const QImage& image, const std::string& hash,
                                               const std::string& imagesDir,
                                               const std::string& thumbnailsDir,
                                               std::optional<QByteArray> png = std::nullopt);

    // A smooth scale fitting `maxSide` points on the longer side, never enlarging; nothing when
    // the image has no extent.
    static std::optional<QImage> makeThumbnail(const QImage& image, double maxSide);

    // "Image W×H" from the pixel size, or "Image" when either side is below 1.
    static std::string previewText(const QImage& image);

private:
    static bool ensureDir(const std::string& path);
};

} // namespace snipwell
