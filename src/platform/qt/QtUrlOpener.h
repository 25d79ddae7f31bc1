// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/UrlOpener.h"

namespace snipwell {

// Opens an address in the desktop's default handler through QDesktopServices. It opens
// whatever it is given; callers decide which addresses may be opened.
class QtUrlOpener final : public UrlOpener {
public:
    // False when the text is not a valid URL or the desktop could not open it.
    bool openUrl(const std::string& url) override;
};

} // namespace snipwell
