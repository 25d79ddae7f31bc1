// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Pasteboard.h"

class QClipboard;
class QMimeData;

namespace snipwell {

// Writes the X11 CLIPBOARD selection through QClipboard (PRIMARY is left alone). Creating one
// lets Qt decode images up to 512 MB (a large photo).
class QtPasteboard final : public Pasteboard {
public:
    QtPasteboard();

    void clearContents() override;
    void setString(const std::string& text) override;
    void writeFileUrls(const std::vector<std::string>& paths) override;
    void writeImage(const QImage& image) override;

private:
    // Hands the data, marked as the program's own, to the clipboard; nothing clears it.
    void replaceContents(QMimeData* data);

    QClipboard* clipboard;
};

} // namespace snipwell
