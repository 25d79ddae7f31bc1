// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtPasteboard.h"

#include "platform/ClipboardSource.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>

#include <gtest/gtest.h>

namespace snipwell {
namespace {

// Writes text, file URLs and an image through QtPasteboard and reads them back from Qt's
// clipboard, checking that each write replaces the last one and carries the program's own mark.
// The clipboard is shared by the whole process and needs a running QGuiApplication, so the fixture
// clears it after each test. The photo test leaves the clipboard alone and relies only on the
// fixture having built a pasteboard.
QImage filledImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    return image;
}

// The data belongs to the clipboard and may be replaced by the next write, so callers fetch it
// anew after each one.
const QMimeData* clipboardContents() {
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

class QtPasteboardTest : public ::testing::Test {
protected:
    void TearDown() override { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }
    QtPasteboard pasteboard;
};

TEST_F(QtPasteboardTest, EachWriteLeavesExactlyItsContentsMarkedAsTheProgramsOwn) {
    const QString ownMark = QString::fromUtf8(ownOfferTarget.data(), ownOfferTarget.size());

    pasteboard.setString("line one\nline two");
    ASSERT_NE(clipboardContents(), nullptr);
    EXPECT_EQ(clipboardContents()->text(), "line one\nline two");
    EXPECT_TRUE(clipboardContents()->hasFormat(ownMark));
    EXPECT_FALSE(clipboardContents()->hasFormat("text/uri-list"));

    pasteboard.writeFileUrls({"/home/u/a b.txt", "/home/u/c"});
    // The two formats differ in their endings: the URI list ends each line with CR LF, the last
    // included, while the GNOME list starts with the action and has no newline at the end. The
    // space in "a b.txt" becomes %20 in both.
    EXPECT_EQ(clipboardContents()->data("text/uri-list"),
              "file:///home/u/a%20b.txt\r\nfile:///home/u/c\r\n");
    EXPECT_EQ(clipboardContents()->data("x-special/gnome-copied-files"),
              "copy\nfile:///home/u/a%20b.txt\nfile:///home/u/c");
    EXPECT_TRUE(clipboardContents()->hasFormat(ownMark));
    EXPECT_FALSE(clipboardContents()->hasFormat("text/plain"));

    pasteboard.writeImage(filledImage(5, 4));
    ASSERT_TRUE(clipboardContents()->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(clipboardContents()->imageData()).size(), QSize(5, 4));
    EXPECT_TRUE(clipboardContents()->hasFormat(ownMark));
    EXPECT_FALSE(clipboardContents()->hasFormat("text/uri-list"));

    pasteboard.clearContents();
    const QMimeData* cleared = clipboardContents();
    // An emptied clipboard may answer with null or with data that has no formats; both pass.
    EXPECT_TRUE(!cleared || cleared->formats().isEmpty());
}

// A 48-megapixel photo decodes to about 190 MB, above Qt's default limit of 128 MB; the capture
// decodes copied images through Qt once the pasteboard exists.
TEST_F(QtPasteboardTest, PhotoOfACurrentCameraDecodesOnceOneExists) {
    QImage photo(8064, 6048, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(90); // the fastest compression that still compresses
    ASSERT_TRUE(writer.write(photo));
    // Frees the pixels, 8064 x 6048 x 4 = 195,084,288 bytes, before the decoder allocates as many
    // again.
    photo = QImage();
    // A refused decode gives a null image of size 0 x 0, which fails this comparison.
    EXPECT_EQ(QImage::fromData(png).size(), QSize(8064, 6048));
}

} // namespace
} // namespace snipwell
