// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace snipwell {

// What one clipboard change offered of the kinds the history records, as read on the capture
// thread and not yet decoded: files, else an encoded image, else text. The text offered beside
// an image is kept too, so that an image that cannot be decoded or saved records the text.
struct CapturedContent {
    // The change's place in copy order.
    std::uint64_t sequence = 0;
    std::string sourceApp;
    std::vector<std::string> filePaths;
    // The image bytes as offered, and the target they came in ("image/png", "image/svg+xml", …).
    QByteArray imageBytes;
    std::string imageTarget;
    std::optional<std::string> text;

    bool hasFiles() const { return !filePaths.empty(); }
    bool hasImage() const { return !imageBytes.isEmpty(); }
};

} // namespace snipwell
