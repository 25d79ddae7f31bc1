#pragma once

#include "platform/Pasteboard.h"

namespace snipwell {

class WaylandDataControlSource;

// The clipboard of a Wayland session with data control: everything the program writes (a copy
// back) goes through data control straight to the Wayland clipboard, so that native
// applications can paste it whichever window has the focus; the compositor hands it on to X11
// applications. Writing the X11 clipboard as well would make the compositor bridge each of the
// two into the other, and neither would answer a reader. Reads are the X11 clipboard's.
class DataControlPasteboard final : public Pasteboard {
public:
    DataControlPasteboard(Pasteboard& x11, WaylandDataControlSource& dataControl);

    long changeCount() const override { return x11.changeCount(); }
    bool isConcealed() const override { return x11.isConcealed(); }
    std::vector<std::string> filePaths() const override { return x11.filePaths(); }
    std::optional<QImage> image() const override { return x11.image(); }
    std::optional<QByteArray> data(PasteboardDataType type) const override {
        return x11.data(type);
    }
    std::optional<std::string> string() const override { return x11.string(); }

    void clearContents() override;
    void setString(const std::string& text) override;
    void writeFileUrls(const std::vector<std::string>& paths) override;
    void writeImage(const QImage& image) override;

private:
    Pasteboard& x11;
    WaylandDataControlSource& dataControl;
};

} // namespace snipwell
