// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/DataControlPasteboard.h"

#include "platform/ClipboardSource.h"
#include "platform/ClipboardTargets.h"
#include "platform/UriList.h"
#include "platform/wayland/WaylandDataControlSource.h"

namespace snipwell {

namespace {

// Every offer of ours carries the mark by which the capture knows it as the program's own.
OfferedTypes marked(OfferedTypes types) {
    // The mark goes last, so the content types keep the order in which the caller listed them.
    types.emplace_back(std::string(ownOfferTarget), QByteArray("1"));
    return types;
}

} // namespace

// Only a reference is kept, so the source must outlive this object.
DataControlPasteboard::DataControlPasteboard(WaylandDataControlSource& dataControl)
    : dataControl(dataControl) {}

// The empty list bypasses marked(), which would leave one type in it.
void DataControlPasteboard::clearContents() {
    dataControl.offer({});
}

void DataControlPasteboard::setString(const std::string& text) {
    // Each text target offers these same bytes.
    const QByteArray bytes = QByteArray::fromStdString(text);
    OfferedTypes types;
    for (const char* target : textTargets)
        types.emplace_back(target, bytes);
    dataControl.offer(marked(std::move(types)));
}

void DataControlPasteboard::writeFileUrls(const std::vector<std::string>& paths) {
    // Both forms of the same paths travel in one offer, so a reader can take the one it
    // understands.
    dataControl.offer(marked({{uriListTarget, uriListFromPaths(paths)},
                              {gnomeCopiedFilesTarget, gnomeCopiedFilesFromPaths(paths)}}));
}

void DataControlPasteboard::writeImage(const QImage& image) {
    // The image is handed over as a QImage; no PNG is encoded here.
    dataControl.offer(marked({{"image/png", image}}));
}

} // namespace snipwell
