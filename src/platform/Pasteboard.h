// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace snipwell {

// The system clipboard as the program writes it (a copy back); what it holds is read through
// `ClipboardSource`. Every write marks the offer as the program's own. All calls on the main
// thread.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    virtual void clearContents() = 0;
    // Afterwards the clipboard holds exactly this text.
    virtual void setString(const std::string& text) = 0;
    // Afterwards the clipboard holds exactly these files (absolute paths).
    virtual void writeFileUrls(const std::vector<std::string>& paths) = 0;
    // Afterwards the clipboard holds exactly this image.
    virtual void writeImage(const QImage& image) = 0;
};

} // namespace snipwell
