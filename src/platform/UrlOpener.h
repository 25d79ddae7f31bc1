// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace snipwell {

// Hands an address to the desktop, which opens it in the user's default handler.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const std::string& url) = 0;
};

} // namespace snipwell
