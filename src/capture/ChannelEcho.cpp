// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ChannelEcho.h"

#include "Utils/SHA256Helper.h"

namespace snipwell {

namespace {

// Files first, then an image, then text, as the history keeps them.
std::string contentHash(const CapturedContent& content) {
    if (content.hasFiles()) {
        std::string paths = "files";
        for (const std::string& path : content.filePaths)
            paths += '\n' + path;
        return "files " + sha256(paths);
    }
    if (content.hasImage())
        return "image " + sha256Hex(content.imageBytes.constData(),
                                    static_cast<std::size_t>(content.imageBytes.size()));
    return "text " + sha256(content.text.value_or(std::string()));
}

} // namespace

bool ChannelEcho::isEcho(ClipboardChannel channel, const CapturedContent& content, TimePoint now) {
    const std::string hash = contentHash(content);
    if (last && last->channel != channel && now - last->at <= moment && last->contentHash == hash) {
        // A copy comes at most once through each channel: what follows is a new one.
        last.reset();
        return true;
    }
    last = Seen{channel, hash, now};
    return false;
}

} // namespace snipwell
