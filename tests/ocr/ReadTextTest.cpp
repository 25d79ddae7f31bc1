// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/ImageTextRules.h"
#include "support/TextImages.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace snipwell;

namespace {

// Runs the text reader as a separate process on images made for the test and checks its exit code
// and standard output. The fixture writes the images to a temporary folder, runReader starts the
// program on them, and this struct carries back what it answered. The exit code tells text found,
// no text, failure and wrong usage apart.
struct ReaderRun {
    int exitCode = -1;
    QString output;
};

// Blocks until the program ends, then collects all its standard output as UTF-8. A timeout fails
// the test but still returns a result.
ReaderRun runReader(const QStringList& arguments) {
    QProcess reader;
    reader.start(SNIPWELL_READ_TEXT_PROGRAM, arguments);
    // Long: the reader runs at idle priority and waits while the machine is busy.
    EXPECT_TRUE(reader.waitForFinished(240000));
    return {reader.exitCode(), QString::fromUtf8(reader.readAllStandardOutput())};
}

// Each test gets a folder of its own, deleted together with the fixture.
class ReadText : public ::testing::Test {
protected:
    // Returns the path even when saving fails; the failure is recorded and the test goes on.
    QString saved(const QImage& image, const QString& name) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QTemporaryDir folder;
};

} // namespace

// Read with English first, Tesseract puts a space between most Chinese characters ("会 议 纪要 :
// 下 周一"); with Chinese first, after the colon only.
TEST_F(ReadText, ReadsEnglishAndChineseLinesWithoutSpacesInTheChinese) {
    const QString path = saved(
        snipwell::testing::imageOfLines({"Invoice total due Friday", "会议纪要：下周一讨论预算"}),
        "a.png");
    // Both orders must give the same words, although Tesseract spaces the Chinese differently in
    // each.
    for (const QString languages : {"chi_sim+eng", "eng+chi_sim"}) {
        SCOPED_TRACE(languages.toStdString());
        const ReaderRun run = runReader({"--languages", languages, path});
        EXPECT_EQ(run.exitCode, static_cast<int>(ReaderExit::TextFound));
        // Looking for words instead of whole lines leaves the punctuation open, yet a space inside
        // "下周一讨论预算" would still fail.
        for (const QString word : {"Invoice", "Friday", "会议纪要", "下周一讨论预算"})
            EXPECT_TRUE(run.output.contains(word)) << run.output.toStdString();
    }
}

TEST_F(ReadText, SaysWhenThereIsNothingToReadOrItCannotRead) {
    QImage blank(800, 600, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Six pixels is below the smallest readable side of ten, so this counts as having no text, not
    // as an error.
    QImage tiny(6, 200, QImage::Format_RGB32);
    tiny.fill(Qt::black);
    // The name ends in .png, so the content has to give it away.
    const QString notAnImage = folder.filePath("notes.png");
    QFile file(notAnImage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text, not a picture");
    // Closing writes out the buffered bytes before the other process opens the file.
    file.close();
    // A readable image, so that the unknown language is the sole reason for that case to fail.
    const QString text = saved(snipwell::testing::imageOfLines({"Hello"}), "hello.png");
    const struct {
        const char* name;
        QStringList arguments;
        ReaderExit exit;
    } cases[] = {
        {"a blank image", {saved(blank, "blank.png")}, ReaderExit::NoText},
        {"too narrow to hold text", {saved(tiny, "tiny.png")}, ReaderExit::NoText},
        {"not an image", {notAnImage}, ReaderExit::Failed},
        {"no such file", {folder.filePath("missing.png")}, ReaderExit::Failed},
        {"a language without data", {"--languages", "xyz", text}, ReaderExit::Failed},
        {"no image named", {}, ReaderExit::Usage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReaderRun run = runReader(c.arguments);
        EXPECT_EQ(run.exitCode, static_cast<int>(c.exit));
        // Standard output carries recognised text and nothing else, so it stays empty on errors
        // too.
        EXPECT_TRUE(run.output.isEmpty()) << run.output.toStdString();
    }
}
