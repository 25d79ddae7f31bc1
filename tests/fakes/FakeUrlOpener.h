// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/UrlOpener.h"

#include <string>
#include <vector>

namespace snipwell::testing {

// Records the addresses it is asked to open and reports `result`.
class FakeUrlOpener final : public UrlOpener {
public:
    bool openUrl(const std::string& url) override {
        openedUrls.push_back(url);
        return result;
    }

    std::vector<std::string> openedUrls;
    bool result = true;
};

} // namespace snipwell::testing
