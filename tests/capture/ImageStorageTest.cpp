// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ImageStorage.h"
#include "Utils/SHA256Helper.h"
#include "capture/CaptureProcessing.h"
#include "platform/system/PrivateFiles.h"
#include "support/LogCapture.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace snipwell {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// The fill is required: a QImage made from a size starts with uninitialised pixels, which would
// make colour and hash checks random.
QImage filledImage(int width, int height, QColor color = Qt::darkCyan) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Counts the direct entries of the folder, subfolders included, by walking to the
// default-constructed end iterator. A folder that does not exist throws, so callers need one that
// is there.
std::size_t filesIn(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// GoogleTest builds a new fixture for each test, so each starts with an empty temporary root in
// which neither the images nor the thumbnails folder exists yet.
class ImageStorageTest : public ::testing::Test {
protected:
    std::string folder(const char* name) const {
        return (fs::path(root.path().toStdString()) / name).string();
    }

    // Must stay declared above the two paths: members are initialised in declaration order, and
    // their initialisers call folder(), which reads root.
    QTemporaryDir root;
    std::string imagesDir = folder("Snipwell/images");
    std::string thumbnailsDir = folder("Snipwell/thumbnails");
};

TEST(ImageStorageThumbnail, FitsThreeHundredSixtyPointsWithoutEnlarging) {
    struct Case {
        QSize pixels;
        double devicePixelRatio;
        QSize expected;
    };
    // The longer side is brought down to 360 and the other follows in proportion: 4000 × 1000
    // scales by 0.09 to 360 × 90. For 5000 × 3 the short side would be about 0.2, so it is held at
    // 1.
    const std::vector<Case> cases = {
        {{4000, 1000}, 1, {360, 90}}, {{200, 100}, 1, {200, 100}}, {{360, 720}, 1, {180, 360}},
        {{360, 360}, 1, {360, 360}},  {{5000, 3}, 1, {360, 1}}, // a side never drops to 0
        {{800, 400}, 2, {360, 180}},                            // 400 × 200 points
        {{600, 300}, 2, {300, 150}}, // 300 × 150 points: already small enough
    };
    for (const Case& c : cases) {
        QImage image = filledImage(c.pixels.width(), c.pixels.height());
        // The limit applies to points, that is pixels divided by this ratio. At ratio 2, 800 × 400
        // pixels are 400 × 200 points and shrink to 360 × 180, and 600 × 300 pixels come out as
        // 300 × 150 although nothing exceeds the limit.
        image.setDevicePixelRatio(c.devicePixelRatio);
        const auto thumbnail = ImageStorage::makeThumbnail(image, ImageStorage::thumbnailMaxSide);
        ASSERT_TRUE(thumbnail.has_value());
        EXPECT_EQ(thumbnail->size(), c.expected) << c.pixels.width() << "x" << c.pixels.height();
    }
    // A null image gives an empty result instead of an empty picture.
    EXPECT_FALSE(ImageStorage::makeThumbnail(QImage(), 360).has_value());
}

TEST(ImageStoragePreview, NamesThePixelSize) {
    // The ratio must not affect the text: it names 1920 × 1080 pixels, not the 960 × 540 points
    // they cover.
    QImage retina = filledImage(1920, 1080);
    retina.setDevicePixelRatio(2);
    EXPECT_EQ(ImageStorage::previewText(filledImage(1920, 1080)), "Image 1920\u00D71080");
    EXPECT_EQ(ImageStorage::previewText(retina), "Image 1920\u00D71080");
    EXPECT_EQ(ImageStorage::previewText(QImage()), "Image");
}

TEST_F(ImageStorageTest, SavesImageAndThumbnailUnderTheHash) {
    const QImage picture = filledImage(1200, 600);
    // Neither folder exists at this point, so the save has to create both, parents included.
    const auto saved = ImageStorage::saveImage(picture, "abc123", imagesDir, thumbnailsDir);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->imagePath, imagesDir + "/abc123.png");
    EXPECT_EQ(saved->thumbnailPath, thumbnailsDir + "/abc123.png");
    EXPECT_EQ(saved->preview, "Image 1200\u00D7600");
    const QImage written(QString::fromStdString(saved->imagePath));
    EXPECT_EQ(written.size(), QSize(1200, 600));
    EXPECT_EQ(written.pixelColor(10, 10), QColor(Qt::darkCyan));
    // The thumbnail is a scaled copy rather than the original: 1200 × 600 times 0.3 is 360 × 180.
    EXPECT_EQ(QImage(QString::fromStdString(saved->thumbnailPath)).size(), QSize(360, 180));
}

TEST_F(ImageStorageTest, SavingTheSameHashTwiceReplacesTheFiles) {
    // The two pictures differ in size so that the check at the end can tell which one stayed. A
    // count of 1 in both folders also shows that no temporary file is left behind.
    ASSERT_TRUE(ImageStorage::saveImage(filledImage(50, 50), "same", imagesDir, thumbnailsDir));
    ASSERT_TRUE(
        ImageStorage::saveImage(filledImage(60, 40, Qt::red), "same", imagesDir, thumbnailsDir));
    EXPECT_EQ(filesIn(imagesDir), 1u);
    EXPECT_EQ(filesIn(thumbnailsDir), 1u);
    EXPECT_EQ(QImage(QString::fromStdString(imagesDir + "/same.png")).size(), QSize(60, 40));
}

TEST_F(ImageStorageTest, AFailedWriteIsLoggedInFourLinesWithTheSystemsReason) {
    // A folder stands at the image's name: the finished file cannot be renamed onto it.
    fs::create_directories(imagesDir + "/h.png");
    testing::LogCapture log;
    FileProblem problem;
    EXPECT_FALSE(ImageStorage::saveImage(filledImage(5, 5), "h", imagesDir, thumbnailsDir,
                                         std::nullopt, &problem));
    EXPECT_THAT(log.lines(), ElementsAre("[ImageStorage] ERROR: Failed to write original image.",
                                         "  path: " + imagesDir + "/h.png", "  parent exists: true",
                                         "  error: Is a directory"));
    EXPECT_EQ(problem.errorNumber, EISDIR);
    // The image is written before the thumbnail, so a failure at the image means no thumbnail
    // appears.
    EXPECT_FALSE(fs::exists(thumbnailsDir + "/h.png"));
    // The one entry is the planted h.png folder itself.
    EXPECT_EQ(filesIn(imagesDir), 1u); // no half-written file left beside it
}

TEST_F(ImageStorageTest, AnImagesFolderThatIsNoRealFolderFailsTheSave) {
    const std::string elsewhere = folder("elsewhere");
    fs::create_directories(elsewhere);
    // The parent has to exist before the cases run, because neither opening a file nor creating a
    // symbolic link makes missing folders.
    fs::create_directories(fs::path(imagesDir).parent_path());
    std::ofstream(folder("blocker")) << "a file, not a folder";
    struct Case {
        std::string target;
        std::function<void()> plant;
        std::string reason;
    };
    // The first two cases plant something at the images path itself. The third puts the target
    // below a regular file, so the reason is the system's own text.
    const std::vector<Case> cases = {
        {imagesDir, [&] { std::ofstream(imagesDir) << "not a folder"; }, "it is not a folder"},
        {imagesDir, [&] { fs::create_symlink(elsewhere, imagesDir); }, "it is a symbolic link"},
        {folder("blocker") + "/images", [] {}, "Not a directory"},
    };
    for (const Case& c : cases) {
        // Clears what the previous case planted. On a symbolic link this removes the link and not
        // the folder it points to, so elsewhere survives for the later checks.
        fs::remove_all(imagesDir);
        c.plant();
        testing::LogCapture log;
        FileProblem problem;
        EXPECT_FALSE(ImageStorage::saveImage(filledImage(5, 5), "h", c.target, thumbnailsDir,
                                             std::nullopt, &problem))
            << c.reason;
        EXPECT_THAT(log.lines(),
                    ElementsAre("[ImageStorage] ERROR: Cannot create " + c.target + ": " + c.reason,
                                "[ImageStorage] ERROR: Failed to create image "
                                "directories."));
        EXPECT_EQ(problem.text, c.reason);
        // For the link case this shows that the save did not follow the link and write into its
        // target.
        EXPECT_EQ(filesIn(elsewhere), 0u) << c.reason;
        // The save gives up before it creates the thumbnails folder.
        EXPECT_FALSE(fs::exists(thumbnailsDir)) << c.reason;
    }
}

TEST_F(ImageStorageTest, FilesAndFoldersAreOwnerOnlyAndAPlantedLinkIsReplaced) {
    // Under mask 022 new folders would get mode 755 and new files 644, so the owner-only modes
    // checked below cannot come from the mask. The mask belongs to the whole process and is put
    // back before the first ASSERT, which could leave the test early.
    const mode_t previousMask = ::umask(022);
    const std::string target = folder("important.doc");
    std::ofstream(target) << "the user's own words";
    // Made here with the ordinary mode, so the permission check below also proves that a save
    // tightens a folder that already exists.
    fs::create_directories(imagesDir);
    fs::create_symlink(target, imagesDir + "/h.png");
    testing::LogCapture log;
    const auto saved = ImageStorage::saveImage(filledImage(5, 5), "h", imagesDir, thumbnailsDir);
    ::umask(previousMask);

    ASSERT_TRUE(saved.has_value());
    EXPECT_THAT(log.lines(), ElementsAre("[ImageStorage] Replacing the symbolic link " + imagesDir +
                                         "/h.png; its target is left alone"));
    EXPECT_FALSE(fs::is_symlink(saved->imagePath));
    EXPECT_EQ(QImage(QString::fromStdString(saved->imagePath)).size(), QSize(5, 5));
    // Reading the target back shows that the picture was not written through the link.
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own words");
    for (const std::string& path : {imagesDir, thumbnailsDir})
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_all) << path;
    for (const std::string& path : {saved->imagePath, saved->thumbnailPath})
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write)
            << path;
}

TEST_F(ImageStorageTest, ImageWithoutPngEncodingFailsTheSave) {
    testing::LogCapture log;
    // A null image cannot be encoded as PNG, so the save ends with this one log line.
    EXPECT_FALSE(ImageStorage::saveImage(QImage(), "h", imagesDir, thumbnailsDir));
    EXPECT_THAT(log.lines(),
                ElementsAre("[ImageStorage] ERROR: Failed to get PNG data from image."));
}

TEST_F(ImageStorageTest, AThumbnailThatCannotBeWrittenFailsTheSaveAndLeavesNoNewImage) {
    struct Case {
        const char* what;
        // What stands in the way, planted in the thumbnails folder's parent or in the folder.
        std::function<void()> block;
        // The path the log must name: the folder itself when it cannot be used, or the thumbnail
        // file when only that name is blocked.
        std::string failedPath;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"a file where the thumbnails folder belongs",
         [&] { std::ofstream(thumbnailsDir) << "not a folder"; }, thumbnailsDir,
         "it is not a folder"},
        {"a folder where the thumbnail belongs",
         [&] { fs::create_directories(thumbnailsDir + "/h.png/inside"); }, thumbnailsDir + "/h.png",
         std::strerror(EISDIR)},
    };
    for (const Case& c : cases) {
        // Wipes both folders so that an image or obstacle from the previous case cannot influence
        // this one; the parent is then made again for the block to be planted in.
        fs::remove_all(folder("Snipwell"));
        fs::create_directories(folder("Snipwell"));
        c.block();
        testing::LogCapture log;
        FileProblem problem;
        EXPECT_FALSE(ImageStorage::saveImage(filledImage(5, 5), "h", imagesDir, thumbnailsDir,
                                             std::nullopt, &problem))
            << c.what;
        EXPECT_THAT(log.lines(), ElementsAre("[ImageStorage] ERROR: Failed to write thumbnail: " +
                                             c.failedPath + ": " + c.reason))
            << c.what;
        EXPECT_EQ(problem.text, c.reason) << c.what;
        // The images folder exists but is empty: the image does not outlast the failed thumbnail.
        // Counting would throw if the folder were missing.
        EXPECT_EQ(filesIn(imagesDir), 0u) << c.what;
    }
}

// The counterpart of the test above: an image file that was there before the failing save must
// stay, since an earlier copy with the same hash still relies on it.
TEST_F(ImageStorageTest, AFailedThumbnailKeepsTheImageFileOfAnEarlierCopy) {
    const QImage picture = filledImage(5, 5);
    ASSERT_TRUE(ImageStorage::saveImage(picture, "h", imagesDir, thumbnailsDir));
    // A regular file takes the place of the thumbnails folder, so the second save fails at its
    // thumbnail.
    fs::remove_all(thumbnailsDir);
    std::ofstream(thumbnailsDir) << "not a folder";
    testing::LogCapture log;
    EXPECT_FALSE(ImageStorage::saveImage(picture, "h", imagesDir, thumbnailsDir));
    EXPECT_EQ(QImage(QString::fromStdString(imagesDir + "/h.png")).size(), QSize(5, 5));
}

// Refused from its header, before Qt's decoder would refuse it with a warning of its own; within
// the limit the same bytes decode.
TEST(CapturedImageDecoding, AnImageAboveQtsAllocationLimitIsRefusedFromItsHeader) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(filledImage(1000, 1000).save(&buffer, "PNG"));
    // The limit is static and applies to the whole process, so it is saved here and restored right
    // after the call, ahead of the checks, to keep it from leaking into other tests.
    const int savedLimit = QImageReader::allocationLimit();
    // The limit is in megabytes and concerns the decoded picture, not the PNG: 1000 × 1000 pixels
    // at 4 bytes are 4,000,000 bytes, well above 1 MB, however small the compressed file is.
    QImageReader::setAllocationLimit(1);
    testing::LogCapture log;
    const auto refused = CaptureProcessing::decodedImage(png, "image/png");
    QImageReader::setAllocationLimit(savedLimit);
    EXPECT_FALSE(refused.has_value());
    EXPECT_THAT(log.lines(), ElementsAre("[ImageStorage] ERROR: The copied image of 1000\u00D71000 "
                                         "pixels takes more than the 1 MB an image may; it is not "
                                         "read."));
    const auto decoded = CaptureProcessing::decodedImage(png, "image/png");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), QSize(1000, 1000));
}

TEST(ImageHash, IsATwoStageDigestOfThePngEncoding) {
    const QImage picture = filledImage(40, 30);
    const QByteArray png = ImageStorage::pngData(picture).value();
    const std::string hash = CaptureProcessing::imageHash(picture);
    EXPECT_THAT(hash, MatchesRegex("[0-9a-f]{64}"));
    // The first stage is the hex digest of the PNG bytes; the second hashes that text with
    // "image|" in front. Changing the prefix or the encoding would change the hash of the same
    // picture.
    EXPECT_EQ(hash, sha256("image|" + sha256Hex(png.constData(), png.size())));
    EXPECT_NE(hash, sha256Hex(png.constData(), png.size()));
    // A separately built image with equal pixels must hash the same, so the result depends on
    // content and not on the object.
    EXPECT_EQ(CaptureProcessing::imageHash(filledImage(40, 30)), hash);
    EXPECT_NE(CaptureProcessing::imageHash(filledImage(40, 30, Qt::red)), hash);
    // A picture read back from its own PNG bytes hashes alike.
    EXPECT_EQ(CaptureProcessing::imageHash(QImage::fromData(png)), hash);
}

} // namespace
} // namespace snipwell
