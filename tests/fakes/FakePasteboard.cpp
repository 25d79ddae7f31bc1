// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/FakePasteboard.h"

namespace snipwell::testing {

// Clears and writes alike first drop the contents held before, so a file list, picture or string
// never outlives the next write, and add one to the count of writes().
void FakePasteboard::clearContents() {
    contents = {};
    ++writeCount;
}

void FakePasteboard::setString(const std::string& text) {
    contents = {};
    contents.text = text;
    ++writeCount;
}

void FakePasteboard::writeFileUrls(const std::vector<std::string>& paths) {
    contents = {};
    contents.filePaths = paths;
    ++writeCount;
}

void FakePasteboard::writeImage(const QImage& image) {
    contents = {};
    contents.image = image;
    ++writeCount;
}

} // namespace snipwell::testing
