// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryFixture.h"

#include "history/CardPictures.h"
#include "history/HistoryCardView.h"
#include "history/HistoryStyle.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <string>

namespace snipwell::testing {
namespace {

using CardViewTest = HistoryFixture;

// Checks what a history card draws and which words it shows, by painting cards into pictures and
// reading their pixels, and by calling the card's text functions directly. Entries come from the
// fixture's view model after a refresh, or are filled in by hand. paintCard places the card at
// (10, 10), so a sampled point is a position on the card plus 10 each way. Two tests replace the
// application's palette, which is shared by the whole process, and put it back at their end. The
// text width used here is 320 - 28 = 292.
constexpr double textWidth = 320 - 2 * 14;

// Adds no line feed after the last line, so a count of 15 gives exactly 15 lines and not an empty
// sixteenth.
QString numberedLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

TEST_F(CardViewTest, TextBodyDrawsFifteenLinesAndAnEllipsisWhenThereIsMore) {
    const QStringList twenty =
        HistoryCardView::textBodyLines(numberedLines(20).toStdString(), textWidth);
    // Asserted rather than expected, since the lines below index into the list and a shorter one
    // must end the test here.
    ASSERT_EQ(twenty.size(), 15);
    EXPECT_EQ(twenty[0], "line 1");
    EXPECT_EQ(twenty[14], QStringLiteral("line 15…"));

    // The boundary case: fifteen lines fill the body exactly, so nothing is left out and no
    // ellipsis may appear.
    const QStringList fifteen =
        HistoryCardView::textBodyLines(numberedLines(15).toStdString(), textWidth);
    ASSERT_EQ(fifteen.size(), 15);
    EXPECT_EQ(fifteen[14], "line 15");

    // A long line wraps into several, and indentation stays.
    const QStringList wrapped =
        HistoryCardView::textBodyLines("    indented\n" + std::string(2000, 'x'), textWidth);
    // The 2000 letters have no space to break at, so they must be split inside the word. They fill
    // the fourteen lines after the indented one and still run over, hence the ellipsis on the
    // last.
    ASSERT_EQ(wrapped.size(), 15);
    EXPECT_EQ(wrapped[0], "    indented");
    EXPECT_TRUE(wrapped[1].startsWith("xxxx")) << wrapped.join("|").toStdString();
    EXPECT_TRUE(wrapped[14].endsWith(QChar(0x2026))) << wrapped[14].toStdString();
}

TEST_F(CardViewTest, TextBodyOfTheFirstPartOfAnEntryEndsInAnEllipsis) {
    // The text is one short line and the height is unlimited, so only TextEnd::Continues can be
    // the cause of the ellipsis.
    const QStringList lines = HistoryCardView::textBodyLines(
        "short start", textWidth, std::numeric_limits<double>::infinity(),
        HistoryCardView::TextEnd::Continues);
    EXPECT_EQ(lines, QStringList{QStringLiteral("short start…")});
}

TEST_F(CardViewTest, TextBodyLowerThanFifteenLinesEndsInAnEllipsisOnItsLastWholeLine) {
    const QFontMetricsF metrics(HistoryStyle::monospacedFont(12));
    // Measured from the font instead of fixed, so the test holds for whichever monospaced font is
    // found. The 2 added must equal the gap the card leaves between lines, or the heights below
    // would fit another number of lines.
    const double pitch = metrics.lineSpacing() + 2;
    // Room for six lines and a little more, but not for a seventh.
    const double height = 6 * pitch + pitch / 2;
    const QStringList lines =
        HistoryCardView::textBodyLines(numberedLines(20).toStdString(), textWidth, height);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[5], QStringLiteral("line 6…"));

    // The same height with just six lines: the half line left over must not be taken as a sign of
    // more text.
    const QStringList fitting =
        HistoryCardView::textBodyLines(numberedLines(6).toStdString(), textWidth, height);
    ASSERT_EQ(fitting.size(), 6);
    EXPECT_EQ(fitting[5], "line 6");
}

// Paints a card on white and returns the picture.
QImage paintCard(const ClipboardItem& item, bool selected, long index = 0) {
    QImage image(340, 340, QImage::Format_ARGB32_Premultiplied);
    // A QImage created from a size has undefined pixels, so it is filled before painting. Tests
    // also compare against this white.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Made anew for each call, so a picture loaded for one card is not handed to the next. The
    // missing-thumbnail test needs this, as it paints the same entry twice.
    CardPictures pictures(0);
    const HistoryCardView card{item, selected, index};
    // Takes the entry's own copy time instead of the clock's, so the picture does not change with
    // the moment the test runs.
    card.paint(painter, QPointF(10, 10), item.lastCopiedAt, pictures);
    return image;
}

TEST_F(CardViewTest, SelectedCardHasAThickAccentBorder) {
    addText("hello");
    viewModel->refresh();
    const ClipboardItem& item = viewModel->items().front();
    // Two pixels in from the left edge, half-way down: inside a 3-wide border only.
    EXPECT_EQ(paintCard(item, true).pixelColor(12, 170), HistoryStyle::selectionRing());
    // Without selection the same point stays white, so any border starting at the card's edge, x =
    // 10, may cover columns 10 and 11 at most.
    EXPECT_EQ(paintCard(item, false).pixelColor(12, 170), QColor(Qt::white));
}

// Whatever accent the scheme has (a dim one on a dark scheme, a pale one on a light one), the
// ring stands out 3:1 from the card and from the backdrop, keeping the accent's hue where it can.
TEST_F(CardViewTest, TheSelectionRingStandsOutFromCardAndBackdropUnderEveryScheme) {
    struct Scheme {
        const char* name;
        QColor window, text, highlight;
    };
    const Scheme schemes[] = {
        {"light", QColor(0xef, 0xef, 0xef), Qt::black, QColor(0x30, 0x8c, 0xc6)},
        {"light, pale accent", QColor(0xef, 0xef, 0xef), Qt::black, QColor(0xa0, 0xc8, 0xf0)},
        {"dark", QColor(0x20, 0x20, 0x20), QColor(0xe0, 0xe0, 0xe0), QColor(0x30, 0x5a, 0x80)},
        {"dark, dim accent", QColor(0x30, 0x30, 0x30), Qt::white, QColor(0x3a, 0x3a, 0x48)},
    };
    addText("hello");
    viewModel->refresh();
    const ClipboardItem item = viewModel->items().front();
    const QPalette before = QGuiApplication::palette();
    for (const auto& [name, window, text, highlight] : schemes) {
        SCOPED_TRACE(name);
        // Starts from the saved palette in each round, so no colour set for one scheme carries
        // over to the next.
        QPalette palette = before;
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Highlight, highlight);
        // Must come before the card is painted and before the style's colours are read, since both
        // sides of each comparison have to belong to the same scheme.
        QGuiApplication::setPalette(palette);
        const QColor ring = paintCard(item, true).pixelColor(12, 170);
        EXPECT_GE(HistoryStyle::contrastRatio(ring, HistoryStyle::cardBackground()), 3.0);
        EXPECT_GE(HistoryStyle::contrastRatio(ring, HistoryStyle::backdrop()), 3.0);
        // Hues run from 0 to 1 round the colour circle, so 0.05 is 18 degrees. Plain subtraction
        // is enough because the four accents are blues, far from red where the scale wraps. A grey
        // has hue -1 and would fail, so the ring may not lose its colour.
        EXPECT_LT(std::abs(ring.hslHueF() - highlight.hslHueF()), 0.05) << "the accent's hue";
        EXPECT_GE(
            HistoryStyle::contrastRatio(HistoryStyle::pinMark(), HistoryStyle::cardBackground()),
            4.5);
    }
    // Failed expectations do not leave the test, so this line is reached after them too and later
    // tests get the palette they expect.
    QGuiApplication::setPalette(before);
    // Fixes the two ends of the scale that the limits above rely on: (1 + 0.05) / (0 + 0.05) = 21
    // for black on white, and 1 for equal colours.
    EXPECT_DOUBLE_EQ(HistoryStyle::contrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(HistoryStyle::contrastRatio(Qt::red, Qt::red), 1.0);
}

// The pin is told by the pixels a pinned card has and the same card unpinned has not: on the
// badge of every colour, in a light and a dark scheme, it is a mark at least 7 pixels wide that
// stands out 3:1 from the card.
TEST_F(CardViewTest, ThePinStandsOutOnEveryCardColourInBothSchemes) {
    ClipboardItem text;
    text.content = "words";
    text.preview = "words";
    ClipboardItem image = text;
    image.contentType = ContentType::Image;
    image.preview = "Image 40×30";
    ClipboardItem files = text;
    files.contentType = ContentType::File;
    files.content = "/tmp/a.txt\n/tmp/b.txt";
    ClipboardItem other = text;
    other.contentType = ContentType::Other;
    other.unknownContentType = "rich";
    const QPalette before = QGuiApplication::palette();
    for (const bool dark : {false, true}) {
        QPalette palette = before;
        if (dark) {
            palette.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
            palette.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
            palette.setColor(QPalette::Highlight, QColor(0x30, 0x5a, 0x80));
        }
        QGuiApplication::setPalette(palette);
        // Iterates over copies, so setting the pin below does not reach the four originals, which
        // the second scheme uses again unpinned.
        for (ClipboardItem item : {text, image, files, other}) {
            SCOPED_TRACE(std::string(dark ? "dark " : "light ") +
                         std::to_string(int(item.contentType)));
            // Painted before the pin is set, so that the two pictures differ by the pin alone.
            const QImage plain = paintCard(item, false);
            item.pinned = true;
            const QImage pinned = paintCard(item, false);
            const QColor card = HistoryStyle::cardBackground();
            // Starts with the bounds crossed, so the first differing pixel sets both. If no pixel
            // differs, the width comes out as -1 - 340 + 1 = -340 and the check fails.
            int left = pinned.width();
            int right = -1;
            double strongest = 1;
            // Looks only at the header's rows, offset by the 10 at which the card is painted.
            for (int y = 10; y < 10 + HistoryStyle::cardHeaderHeight; ++y) {
                for (int x = 0; x < pinned.width(); ++x) {
                    if (pinned.pixel(x, y) == plain.pixel(x, y))
                        continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    // Keeps the strongest pixel, since smoothed edges blend into what lies behind
                    // them and have less contrast than the mark itself.
                    strongest = std::max(
                        strongest, HistoryStyle::contrastRatio(pinned.pixelColor(x, y), card));
                }
            }
            // Both bounds are columns that belong to the pin, hence the 1 added.
            EXPECT_GE(right - left + 1, 7);
            EXPECT_GE(strongest, 3.0);
        }
    }
    QGuiApplication::setPalette(before);
}

TEST_F(CardViewTest, ImageCardShowsItsThumbnailOrThePlaceholderWhenTheThumbnailIsGone) {
    // The full picture and the thumbnail have different colours, so one pixel tells which of them
    // was painted.
    const std::string full = writePicture("full.png", Qt::blue);
    const std::string thumb = writePicture("thumb.png", Qt::green);
    addImage(full, thumb, "hash");
    viewModel->refresh();
    const ClipboardItem item = viewModel->items().front();
    // Half the card's width of 320 across, and 115 below the 44-high header, each plus the card's
    // offset of 10: the point (170, 169).
    const QPoint bodyCentre(10 + 160, 10 + 44 + 115);
    EXPECT_EQ(paintCard(item, false).pixelColor(bodyCentre), QColor(Qt::green));

    // Removed after the refresh, so the entry still names a thumbnail that is no longer on disk.
    QDir().remove(QString::fromStdString(thumb));
    const QColor placeholder = paintCard(item, false).pixelColor(bodyCentre);
    EXPECT_NE(placeholder, QColor(Qt::green));
    EXPECT_NE(placeholder, QColor(Qt::blue)) << "the full picture is not tried";
}

TEST_F(CardViewTest, ImageFooterNamesThePixelSizeNotTheLengthOfTheStoredPath) {
    const std::string full = writePicture("full.png", Qt::blue);
    addImage(full, writePicture("thumb.png"), "hash");
    addText("hello");
    // The second path names no existing file, yet the footer must count it: the number comes from
    // the list, not from the disk.
    addFiles({full, "/elsewhere/b.txt"});
    viewModel->refresh();
    EXPECT_EQ(HistoryCardView::sizeText(itemNamed(full)), QStringLiteral("40×30 像素"));
    EXPECT_EQ(HistoryCardView::sizeText(itemNamed("hello")), QStringLiteral("5 个字"));
    // Newest entries come first, so the front one is the file entry added last.
    EXPECT_EQ(HistoryCardView::sizeText(viewModel->items().front()), QStringLiteral("2 个文件"));

    // A preview without a size: the file's size; a missing file: nothing.
    ClipboardItem unmeasured = itemNamed(full);
    unmeasured.preview = "Image";
    const QString bytes = HistoryCardView::sizeText(unmeasured);
    // The expected text uses the system locale as well, so the check does not depend on the
    // language or number format of the machine.
    EXPECT_EQ(bytes, QLocale::system().formattedDataSize(QFileInfo(full.c_str()).size()));
    EXPECT_FALSE(bytes.contains(QStringLiteral("个字")));
    unmeasured.content = "/nonexistent/picture.png";
    EXPECT_EQ(HistoryCardView::sizeText(unmeasured), QString());
}

// Needs a colour emoji font (Debian's fonts-noto-color-emoji); without one the glyphs are
// grey boxes.
TEST_F(CardViewTest, EmojiAreDrawnInColourAndCountAsOneCharacterEach) {
    // Three code points but two characters: the last one is a skin tone that joins the thumb
    // before it.
    const std::string party = "\U0001F389\U0001F44D\U0001F3FD";
    addText(party);
    viewModel->refresh();
    const ClipboardItem& item = itemNamed(party);
    EXPECT_EQ(HistoryCardView::sizeText(item), QStringLiteral("2 个字"));

    const QImage card = paintCard(item, false);
    // Counts strongly coloured pixels in the first 40 rows under the header, from the text's left
    // margin of 14 to the card's middle. Saturation runs to 255 and is near zero for grey or black
    // glyphs, so these do not pass 120.
    int colourful = 0;
    for (int y = 10 + 44; y < 10 + 44 + 40; ++y) {
        for (int x = 10 + 14; x < 10 + 160; ++x)
            colourful += card.pixelColor(x, y).hsvSaturation() > 120 ? 1 : 0;
    }
    EXPECT_GT(colourful, 40) << "the emoji are not drawn in colour";
}

TEST_F(CardViewTest, EveryKindOfEntryPaints) {
    // The extension is in capitals, so the last check also shows that such a file is drawn as a
    // picture.
    const std::string picture = writePicture("p.PNG", Qt::red);
    addFiles({picture});
    addFiles({picture, "/nonexistent/b.png"});
    addFiles({"/nonexistent/gone.JPG"});
    addImage("/nonexistent/image.png", "", "h1");
    addText(numberedLines(40).toStdString());
    // Read before the refresh, when the list may still be empty; a default item then serves, as
    // the fields that matter are set below.
    ClipboardItem odd = viewModel->items().empty() ? ClipboardItem{} : viewModel->items().front();
    viewModel->refresh();
    // Index 9 is the first without a hint, while the odd entry below is painted with 8, the last
    // that has one.
    for (const ClipboardItem& item : viewModel->items())
        EXPECT_FALSE(paintCard(item, false, 9).isNull());
    odd.contentType = ContentType::Other;
    odd.unknownContentType = "rich text";
    odd.content = "<b>bold</b>";
    // A name far wider than the card, to see that painting copes with it.
    odd.sourceApp = std::string(300, 'A');
    EXPECT_FALSE(paintCard(odd, true, 8).isNull());
    // A single picture file fills the body.
    EXPECT_EQ(paintCard(viewModel->items()[4], false).pixelColor(170, 169), QColor(Qt::red));
}

TEST_F(CardViewTest, TextsAreTheDesignsWithTheLinuxCopyKey) {
    ClipboardItem text;
    text.contentType = ContentType::Text;
    text.content = "cafe\xcc\x81";
    text.copyCount = 12345;
    ClipboardItem files;
    files.contentType = ContentType::File;
    files.content = "/a/one\n/a/two.txt";
    files.copyCount = 1;
    ClipboardItem odd;
    odd.contentType = ContentType::Other;
    odd.unknownContentType = "rich text";
    ClipboardItem image;
    image.contentType = ContentType::Image;
    image.preview = "Image 720\u00D7480";
    files.preview = "one + 1 more";
    EXPECT_EQ(HistoryCardView::badgeTitle(text), QStringLiteral("文本"));
    EXPECT_EQ(HistoryCardView::badgeTitle(files), QStringLiteral("文件"));
    EXPECT_EQ(HistoryCardView::badgeTitle(image), QStringLiteral("图片"));
    EXPECT_EQ(HistoryCardView::badgeTitle(odd), QStringLiteral("Rich Text"));
    // The stored previews stay English, for the search; the card shows them in Chinese.
    EXPECT_EQ(HistoryCardView::shownPreview(image), QStringLiteral("图片 720×480"));
    EXPECT_EQ(HistoryCardView::shownPreview(files), QStringLiteral("one 及另外 1 个"));
    image.preview = "Image";
    EXPECT_EQ(HistoryCardView::shownPreview(image), QStringLiteral("图片"));
    // This text entry has no preview set, so there is nothing to show.
    EXPECT_EQ(HistoryCardView::shownPreview(text), QString());
    EXPECT_EQ(HistoryCardView::sizeText(text), QStringLiteral("4 个字"));
    EXPECT_EQ(HistoryCardView::sizeText(files), QStringLiteral("2 个文件"));
    // The number is written without grouping marks: 12345, not 12,345.
    EXPECT_EQ(HistoryCardView::copyCountText(text), QStringLiteral("12345 次复制"));
    EXPECT_EQ(HistoryCardView::copyCountText(files), QStringLiteral("1 次复制"));
    EXPECT_EQ(HistoryCardView::hintText(0), QStringLiteral("Ctrl + 1 直接复制"));
    EXPECT_EQ(HistoryCardView::hintText(8), QStringLiteral("Ctrl + 9 直接复制"));
    EXPECT_EQ(HistoryCardView::hintText(9), std::nullopt);
    // The action changes only the verb, from copying to pasting; the key stays the same.
    EXPECT_EQ(HistoryCardView::hintText(0, HistoryCardView::PickAction::Paste),
              QStringLiteral("Ctrl + 1 直接粘贴"));
}

} // namespace
} // namespace snipwell::testing
