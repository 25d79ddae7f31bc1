// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Pasteboard.h"

namespace snipwell {

class WaylandDataControlSource;

// The clipboard of a Wayland session with data control: everything the program writes (a copy
// back) goes through data control straight to the Wayland clipboard, so that native
// applications can paste it whichever window has the focus; the compositor hands it on to X11
// applications. Writing the X11 clipboard as well would make the compositor bridge each of the
// two into the other, and neither would answer a reader.
class DataControlPasteboard final : public Pasteboard {
public:
    explicit DataControlPasteboard(WaylandDataControlSource& dataControl);

    void clearContents() override;
    void setString(const std::string& text) override;
    void writeFileUrls(const std::vector<std::string>& paths) override;
    void writeImage(const QImage& image) override;

private:
    WaylandDataControlSource& dataControl;
};

} // namespace snipwell
