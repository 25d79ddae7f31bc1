#pragma once

#include "platform/Pasteboard.h"

#include <QMimeData>
#include <QObject>
#include <QPointer>

class QClipboard;

namespace snipwell {

// The X11 CLIPBOARD selection through QClipboard (PRIMARY is not watched). The change counter
// moves when another application (or a text field of this one) replaces the contents, as Qt
// reports it, and synchronously on this program's own clear and writes; the notifications Qt
// sends about those writes are not counted again. Creating one lets Qt decode images up to
// 512 MB (a large photo).
class QtPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT

public:
    explicit QtPasteboard(QObject* parent = nullptr);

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

private:
    void clipboardChanged();
    // Hands the data to the clipboard and counts one change, however often Qt reports it.
    void replaceContents(QMimeData* data);
    const QMimeData* contents() const;

    QClipboard* clipboard;
    long count = 0;
    bool isWriting = false;
    // What this program last handed over; cleared by Qt when that data is replaced.
    QPointer<QMimeData> written;
};

} // namespace snipwell
