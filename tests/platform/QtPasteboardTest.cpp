/*
 * Drives QtPasteboard against the application's real clipboard. Content put there directly through
 * Qt stands for another program's copy, while content written through the pasteboard object is the
 * program's own. The tests compare how both move the change counter and how each kind of content
 * reads back, including kinds that are absent or cannot be decoded. The clipboard is shared by the
 * whole process, so the fixture clears it after each test and the counter tests measure from a
 * starting value.
 */
#include "platform/QtPasteboard.h"

#include "capture/ImageStorage.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace snipwell {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Another application's copy, as far as the program can tell.
void offerFromElsewhere(std::initializer_list<std::pair<const char*, QByteArray>> targets) {
    // The clipboard takes ownership in setMimeData, so the object must be on the heap and is not
    // deleted here.
    auto* data = new QMimeData;
    for (const auto& [type, bytes] : targets)
        data->setData(type, bytes);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

QImage filledImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it is filled before use.
    image.fill(Qt::magenta);
    return image;
}

class QtPasteboardTest : public ::testing::Test {
protected:
    void TearDown() override { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }
    QtPasteboard pasteboard;
};

TEST_F(QtPasteboardTest, OwnClearAndWritesMoveTheCounterOnceEach) {
    const long start = pasteboard.changeCount();
    pasteboard.clearContents();
    EXPECT_EQ(pasteboard.changeCount(), start + 1);
    pasteboard.setString("written back");
    pasteboard.writeFileUrls({"/tmp/a"});
    pasteboard.writeImage(filledImage(2, 2));
    // One clear and three writes make four steps.
    EXPECT_EQ(pasteboard.changeCount(), start + 4);
    // Clipboard notifications still queued are delivered here; they must not count the program's
    // own writes a second time.
    QCoreApplication::processEvents();
    EXPECT_EQ(pasteboard.changeCount(), start + 4);
}

TEST_F(QtPasteboardTest, ChangesByOthersMoveTheCounter) {
    const long start = pasteboard.changeCount();
    offerFromElsewhere({{"text/plain", "one"}});
    offerFromElsewhere({{"text/plain", "two"}});
    // Two copies in a row count as two changes, even though nothing was read between them.
    EXPECT_EQ(pasteboard.changeCount(), start + 2);
}

TEST_F(QtPasteboardTest, ReadsEachKind) {
    const QImage picture = filledImage(3, 2);
    {
        auto* data = new QMimeData;
        data->setImageData(picture);
        // These bytes are not a real PNG, so the 3 by 2 image read below can only come from the
        // image data. The raw bytes must still come back untouched.
        data->setData("image/png", "raw png bytes");
        data->setData("image/tiff", "raw tiff bytes");
        // File URLs become decoded paths, so a%20b gives "/a b"; the web address between them is
        // dropped and the order is kept.
        data->setData("text/uri-list", "file:///a%20b\r\nhttps://example.org\r\nfile:///c\r\n");
        // Offers the text only under the type with a charset, whose bytes must be read as UTF-8.
        data->setData("text/plain;charset=utf-8", "caf\xc3\xa9");
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    }
    EXPECT_THAT(pasteboard.filePaths(), ElementsAre("/a b", "/c"));
    ASSERT_TRUE(pasteboard.image().has_value());
    EXPECT_EQ(pasteboard.image()->size(), QSize(3, 2));
    EXPECT_EQ(pasteboard.data(PasteboardDataType::Png), QByteArray("raw png bytes"));
    EXPECT_EQ(pasteboard.data(PasteboardDataType::Tiff), QByteArray("raw tiff bytes"));
    EXPECT_EQ(pasteboard.string(), "caf\u00e9");
    EXPECT_FALSE(pasteboard.isConcealed());
}

TEST_F(QtPasteboardTest, AbsentKindsReadAsNothing) {
    offerFromElsewhere({{"application/x-unrelated", "bytes"}});
    EXPECT_THAT(pasteboard.filePaths(), IsEmpty());
    EXPECT_FALSE(pasteboard.image().has_value());
    EXPECT_FALSE(pasteboard.data(PasteboardDataType::Png).has_value());
    EXPECT_FALSE(pasteboard.data(PasteboardDataType::Tiff).has_value());
    EXPECT_FALSE(pasteboard.string().has_value());
    // An emptied clipboard must read the same way as one holding only unrelated types.
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    EXPECT_FALSE(pasteboard.string().has_value());
    EXPECT_THAT(pasteboard.filePaths(), IsEmpty());
}

TEST_F(QtPasteboardTest, UriListIsNotTakenForText) {
    offerFromElsewhere({{"text/uri-list", "https://example.org/page\r\n"}});
    EXPECT_THAT(pasteboard.filePaths(), IsEmpty());
    // QMimeData can present a URL list as text when there is no plain text, so a copied link list
    // would otherwise be taken for a string.
    EXPECT_FALSE(pasteboard.string().has_value());
}

TEST_F(QtPasteboardTest, GnomeCopiedFilesStandInWhenTheUriListHasNoLocalFiles) {
    // The first line of the GNOME format is the operation, here "cut", and not a path; the URLs
    // follow it.
    offerFromElsewhere({{"text/uri-list", "https://example.org\r\n"},
                        {"x-special/gnome-copied-files", "cut\nfile:///moved/here"}});
    EXPECT_THAT(pasteboard.filePaths(), ElementsAre("/moved/here"));
}

TEST_F(QtPasteboardTest, UndecodableImageBytesAreNoImage) {
    offerFromElsewhere({{"image/png", "\x89PNG but not really"}});
    EXPECT_FALSE(pasteboard.image().has_value());
    // A failed decode affects only image(); the raw bytes remain available.
    EXPECT_EQ(pasteboard.data(PasteboardDataType::Png), QByteArray("\x89PNG but not really"));
}

// A 48-megapixel photo decodes to about 190 MB, above Qt's default limit of 128 MB.
TEST_F(QtPasteboardTest, PhotoOfACurrentCameraIsDecoded) {
    QImage photo(8064, 6048, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(90); // the fastest compression that still compresses
    ASSERT_TRUE(writer.write(photo));
    // Frees the roughly 190 MB original before the copy is decoded, so the two are not held in
    // memory together.
    photo = QImage();
    offerFromElsewhere({{"image/png", png}});
    const auto decoded = ImageStorage::imageFromPasteboard(pasteboard);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), QSize(8064, 6048));
}

TEST_F(QtPasteboardTest, PasswordManagerHintMarksASecret) {
    // The explicit length of 7 keeps the trailing NUL, which a plain literal would lose.
    const std::vector<std::pair<QByteArray, bool>> cases = {
        {"secret", true},   {"SECRET", true},  {QByteArray("Secret\0", 7), true},
        {"secret\n", true}, {"public", false}, {"", false}};
    for (const auto& [hint, concealed] : cases) {
        offerFromElsewhere({{"text/plain", "hunter2"}, {"x-kde-passwordManagerHint", hint}});
        EXPECT_EQ(pasteboard.isConcealed(), concealed) << hint.toStdString();
    }
}

TEST_F(QtPasteboardTest, WritesReadBackAsWritten) {
    pasteboard.setString("line one\nline two");
    EXPECT_EQ(pasteboard.string(), "line one\nline two");
    // Each write replaces the whole clipboard, so kinds from the previous write must read as
    // absent here and below.
    EXPECT_THAT(pasteboard.filePaths(), IsEmpty());

    pasteboard.writeFileUrls({"/home/u/a b.txt", "/home/u/c"});
    EXPECT_THAT(pasteboard.filePaths(), ElementsAre("/home/u/a b.txt", "/home/u/c"));
    const QMimeData* written = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // The operation comes first, then one encoded URL per line, with no newline at the end.
    EXPECT_EQ(written->data("x-special/gnome-copied-files"),
              "copy\nfile:///home/u/a%20b.txt\nfile:///home/u/c");
    EXPECT_FALSE(pasteboard.string().has_value());

    pasteboard.writeImage(filledImage(5, 4));
    ASSERT_TRUE(pasteboard.image().has_value());
    EXPECT_EQ(pasteboard.image()->size(), QSize(5, 4));
    EXPECT_THAT(pasteboard.filePaths(), IsEmpty());
}

} // namespace
} // namespace snipwell
