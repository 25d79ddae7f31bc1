// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/CapturedContent.h"

#include <QImage>

#include <optional>
#include <string>
#include <vector>

namespace snipwell {

class ClipboardStore;

// The worker's half of a capture: decodes what the capture thread read, writes the image files
// and builds the store's insert-or-update. Runs on the capture worker, never on the UI thread.
namespace CaptureProcessing {

// One capture ready for the store; its files, if any, are written.
struct PreparedCapture {
    enum class Kind { Files, Image, Text };
    Kind kind = Kind::Text;
    std::string sourceApp;
    // The text, or the file paths.
    std::string text;
    std::vector<std::string> filePaths;
    // An image's files, hash and preview.
    std::string imagePath;
    std::string thumbnailPath;
    std::string hash;
    std::string preview;
};

// The content hash of an image: the SHA-256 of "image|" and the hex digest of its PNG encoding
// (of its TIFF encoding, or of its description, when it has no PNG one).
std::string imageHash(const QImage& image);

// The image of offered bytes; an SVG is rendered at its natural size, fitted within
// `svgMaxSide` pixels on its longer side. Nothing when the bytes do not decode.
std::optional<QImage> decodedImage(const QByteArray& bytes, const std::string& target);
inline constexpr int svgMaxSide = 4096;

// Files, else the image saved into the store's folders, else the text when it is not blank;
// nothing when none of them is there (an image that cannot be decoded or saved falls through to
// the text; picture files that could not be written are reported to the store).
std::optional<PreparedCapture> prepare(CapturedContent content, ClipboardStore& store);

// Hands the capture to the store's insert-or-update of its kind.
void insert(ClipboardStore& store, const PreparedCapture& capture);

} // namespace CaptureProcessing

} // namespace snipwell
