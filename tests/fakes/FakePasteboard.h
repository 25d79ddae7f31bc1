#pragma once

#include "platform/Pasteboard.h"

namespace snipwell::testing {

// A clipboard held in memory. `offer…` stand for another application's copy (the counter
// moves); the writes stand for this program's own. Counts the reads a tick makes.
class FakePasteboard final : public Pasteboard {
public:
    struct Contents {
        bool concealed = false;
        std::vector<std::string> filePaths;
        std::optional<QImage> image;
        std::optional<QByteArray> tiff;
        std::optional<QByteArray> png;
        std::optional<std::string> text;
    };

    // Replaces the contents as another application would: the counter moves once.
    void offer(Contents newContents);
    void offerText(const std::string& text);
    // Moves the counter without changing the contents.
    void bumpChangeCount() { ++count; }

    long changeCount() const override { return count; }
    bool isConcealed() const override;
    std::vector<std::string> filePaths() const override;
    std::optional<QImage> image() const override;
    std::optional<QByteArray> data(PasteboardDataType type) const override;
    std::optional<std::string> string() const override;

    void clearContents() override;
    void setString(const std::string& text) override;
    void writeFileUrls(const std::vector<std::string>& paths) override;
    void writeImage(const QImage& image) override;

    const Contents& current() const { return contents; }
    // Reads of the contents (anything but the counter) since the last offer.
    int contentReads() const { return reads; }

private:
    Contents contents;
    long count = 100;
    mutable int reads = 0;
};

} // namespace snipwell::testing
