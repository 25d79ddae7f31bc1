// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Pasteboard.h"

#include <optional>

namespace snipwell::testing {

// A clipboard held in memory that records this program's writes.
class FakePasteboard final : public Pasteboard {
public:
    struct Contents {
        std::vector<std::string> filePaths;
        std::optional<QImage> image;
        std::optional<std::string> text;
    };

    void clearContents() override;
    void setString(const std::string& text) override;
    void writeFileUrls(const std::vector<std::string>& paths) override;
    void writeImage(const QImage& image) override;

    const Contents& current() const { return contents; }
    // The clears and writes so far.
    int writes() const { return writeCount; }

private:
    Contents contents;
    int writeCount = 0;
};

} // namespace snipwell::testing
