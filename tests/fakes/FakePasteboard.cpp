/*
 * Holds one set of contents and a counter that offers and the program's own writes each move by
 * one. Reads are counted in a mutable member from const methods; an offer sets that count back to
 * zero, a write does not.
 */
#include "fakes/FakePasteboard.h"

namespace snipwell::testing {

void FakePasteboard::offer(Contents newContents) {
    contents = std::move(newContents);
    reads = 0;
    ++count;
}

void FakePasteboard::offerText(const std::string& text) {
    Contents textOnly;
    textOnly.text = text;
    offer(std::move(textOnly));
}

bool FakePasteboard::isConcealed() const {
    ++reads;
    return contents.concealed;
}

std::vector<std::string> FakePasteboard::filePaths() const {
    ++reads;
    return contents.filePaths;
}

std::optional<QImage> FakePasteboard::image() const {
    ++reads;
    return contents.image;
}

std::optional<QByteArray> FakePasteboard::data(PasteboardDataType type) const {
    ++reads;
    // Any type other than Tiff gets the png data.
    return type == PasteboardDataType::Tiff ? contents.tiff : contents.png;
}

std::optional<std::string> FakePasteboard::string() const {
    ++reads;
    return contents.text;
}

void FakePasteboard::clearContents() {
    contents = {};
    ++count;
}

void FakePasteboard::setString(const std::string& text) {
    // Starts from empty contents, so no picture, path or concealed mark from before survives
    // beside the new text.
    contents = {};
    contents.text = text;
    ++count;
}

void FakePasteboard::writeFileUrls(const std::vector<std::string>& paths) {
    contents = {};
    contents.filePaths = paths;
    ++count;
}

void FakePasteboard::writeImage(const QImage& image) {
    contents = {};
    contents.image = image;
    ++count;
}

} // namespace snipwell::testing
