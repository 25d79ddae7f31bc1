#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>
#include <string>
#include <vector>

namespace snipwell {

enum class PasteboardDataType { Tiff, Png };

// The system clipboard as the program sees it: a change counter and the kinds of content it
// records (file list, image, raw TIFF or PNG bytes, plain text). All calls on the main thread.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Moves whenever any application replaces the contents, and synchronously on this
    // program's own clearContents() and writes; stays the same otherwise.
    virtual long changeCount() const = 0;

    // True when the contents are marked as a secret (a password manager's hint).
    virtual bool isConcealed() const = 0;
    // Absolute paths of the local file URLs offered, percent-decoded, in the offered order.
    virtual std::vector<std::string> filePaths() const = 0;
    // The image the clipboard itself can provide, decoded; nothing when there is none.
    virtual std::optional<QImage> image() const = 0;
    // The raw bytes of one type; nothing when that type is not offered.
    virtual std::optional<QByteArray> data(PasteboardDataType type) const = 0;
    // The plain text; nothing when no text is offered.
    virtual std::optional<std::string> string() const = 0;

    virtual void clearContents() = 0;
    // Afterwards the clipboard holds exactly this text.
    virtual void setString(const std::string& text) = 0;
    // Afterwards the clipboard holds exactly these files (absolute paths).
    virtual void writeFileUrls(const std::vector<std::string>& paths) = 0;
    // Afterwards the clipboard holds exactly this image.
    virtual void writeImage(const QImage& image) = 0;
};

} // namespace snipwell
