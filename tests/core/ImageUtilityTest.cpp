/*
 * Drives the image helpers through real files: pictures and small PDFs are built in memory,
 * written or drawn to a scratch path, then read back and compared by size, pixel or exact bytes.
 * JPEG output is compared with what JpegEncoder gives for the same image, which ties a quality
 * fraction to the encoder's whole-number scale. The quality table is state shared by the whole
 * process, so the tests that change it go through a fixture that puts the start values back.
 */
#include "core/ImageUtility.h"
#include "core/JpegEncoder.h"
#include "support/PdfBytes.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <poppler-qt6.h>

namespace {

// Entries are "quality,dpi" and the position is the level, 0 to 4. These must equal the built-in
// start values, because the first table test expects them before any list has been applied.
const QStringList kStartQualityList = {QStringLiteral("97,216"), QStringLiteral("92,144"),
                                       QStringLiteral("65,120"), QStringLiteral("45,72"),
                                       QStringLiteral("25,60")};

// The tests rely on getting a new folder at each call. A source written through one call must
// still be there after the next, while a file of the same name from an earlier pass of a loop must
// not be, or the checks that nothing was written would fail.
QString scratchFile(const QString &name)
{
    return TestEnvironment::makeScratchFolder(QStringLiteral("images")) + QLatin1Char('/') + name;
}

// Varied content so that two JPEG qualities give different bytes.
QImage patternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x ^ y) * 3) % 256));
    return image;
}

// A file that can't be opened gives an empty array, so a comparison with real JPEG bytes fails
// instead of passing by accident.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A one-page PDF with the given boxes whose content is `content`, with a
// correct cross-reference table.
QByteArray onePagePdf(const QByteArray &mediaBox, const QByteArray &cropBox, const QByteArray &content)
{
    // An object's number is its place in this list, starting at 1, and the references "2 0 R", "3
    // 0 R" and "4 0 R" depend on it: reordering the entries breaks the page tree. Length counts
    // the content bytes alone, without the line breaks next to the stream keywords.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /CropBox [" + cropBox
            + "] /Resources << >> /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    return PdfBytes::document(objects);
}

// Two 1x1 frames, black then white, as a GIF holds an animation.
QByteArray twoFrameGif()
{
    const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,  // screen, 2-colour table
        0, 0, 0, 255, 255, 255,                                 // black, white
        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0,   // frame 0: colour 0
        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0,   // frame 1: colour 1
        0x3B};
    // The length has to be passed, as the data holds zero bytes and a plain C string would end at
    // the first one.
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

} // namespace

class ImageQualityTable : public ::testing::Test
{
protected:
    // Runs after a failed assertion too, so a changed table can't leak into the next test.
    void TearDown() override { ImageUtility::applyQualityList(kStartQualityList); }
};

TEST_F(ImageQualityTable, StartValuesAndOutOfRangeLevels)
{
    struct Case
    {
        int level;
        int quality;
        int dpi;
    };
    // Levels below 0 or above 4 get the values of level 0, the best quality, and not those of the
    // nearest level: 5 gives 97 and 216, not 25 and 60.
    for (const Case c : {Case{0, 97, 216}, Case{1, 92, 144}, Case{2, 65, 120}, Case{3, 45, 72},
                         Case{4, 25, 60}, Case{-1, 97, 216}, Case{5, 97, 216}, Case{1000, 97, 216}}) {
        EXPECT_EQ(ImageUtility::getImageQualityByLevel(c.level), c.quality) << c.level;
        EXPECT_EQ(ImageUtility::getImageDPIByLevel(c.level), c.dpi) << c.level;
    }
}

TEST_F(ImageQualityTable, QualityListReplacesOnlyWellFormedEntries)
{
    struct Case
    {
        const char *name;
        QStringList list;
        int level2Quality;
        int level2Dpi;
    };
    // Entry 2 is well formed here, so level 2 would become 70 and 150 if a list with too few
    // entries were applied in part.
    const QStringList fourEntries = {QStringLiteral("1,1"), QStringLiteral("2,2"), QStringLiteral("70,150"),
                                     QStringLiteral("4,4")};
    const Case cases[] = {
        {"entry 2 applies", {"97,144", "85,144", "70,150", "45,70", "25,60"}, 70, 150},
        {"blanks around numbers", {"97,144", "85,144", " 70 , 150 ", "45,70", "25,60"}, 70, 150},
        {"entry without comma", {"97,144", "85,144", "70150", "45,70", "25,60"}, 65, 120},
        {"three parts", {"97,144", "85,144", "70,150,1", "45,70", "25,60"}, 65, 120},
        {"not numbers", {"97,144", "85,144", "high,fine", "45,70", "25,60"}, 65, 120},
        {"zero dpi", {"97,144", "85,144", "70,0", "45,70", "25,60"}, 65, 120},
        {"four entries", fourEntries, 65, 120},
    };
    for (const Case &c : cases) {
        // Without this reset, the 70 and 150 set by the first cases would still stand when a bad
        // entry is expected to leave 65 and 120.
        ImageUtility::applyQualityList(kStartQualityList);
        ImageUtility::applyQualityList(c.list);
        EXPECT_EQ(ImageUtility::getImageQualityByLevel(2), c.level2Quality) << c.name;
        EXPECT_EQ(ImageUtility::getImageDPIByLevel(2), c.level2Dpi) << c.name;
    }
    // The well-formed neighbours of a bad entry still apply; a short list changes nothing.
    ImageUtility::applyQualityList(kStartQualityList);
    ImageUtility::applyQualityList({"97,144", "85,144", "70150", "45,70", "25,60"});
    EXPECT_EQ(ImageUtility::getImageQualityByLevel(1), 85);
    EXPECT_EQ(ImageUtility::getImageDPIByLevel(0), 144);
    // The values 97 and 85 come from the list applied just before. Taking the short list would
    // turn them into 1 and 2.
    ImageUtility::applyQualityList(fourEntries);
    EXPECT_EQ(ImageUtility::getImageQualityByLevel(0), 97);
    EXPECT_EQ(ImageUtility::getImageQualityByLevel(1), 85);
}

TEST(ImageUtilityScaleAndSave, FitsInsideTheLimitWithoutEnlarging)
{
    struct Case
    {
        QSize source;
        QSize limit;
        QSize expected;
    };
    // The smaller of the two ratios decides, and 1 is the ceiling. For 3000x1000 in 1000x500 the
    // ratios are 1/3 and 1/2, so 1/3 gives 1000x333. For 4000x2 in 100x100 the ratio 1/40 leaves a
    // height of 0.05, which is held at one pixel because an image without rows couldn't be saved.
    for (const Case &c : {Case{{2000, 1000}, {1000, 1000}, {1000, 500}},
                          Case{{500, 400}, {1000, 1000}, {500, 400}},
                          Case{{1000, 2000}, {1000, 1000}, {500, 1000}},
                          Case{{3000, 1000}, {1000, 500}, {1000, 333}},
                          Case{{900, 1200}, {1000, 1000}, {750, 1000}},
                          Case{{4000, 2}, {100, 100}, {100, 1}}}) {
        const QString source = scratchFile(QStringLiteral("source.png"));
        ASSERT_TRUE(patternImage(c.source.width(), c.source.height()).save(source));
        const QString target = scratchFile(QStringLiteral("scaled.jpg"));
        ASSERT_TRUE(ImageUtility::scaleAndSaveAsJPEG(source, c.limit.width(), c.limit.height(), 0.8, target));
        const QImage written(target, "JPG");
        EXPECT_EQ(written.size(), c.expected) << c.source.width() << "x" << c.source.height();
    }
}

TEST(ImageUtilityScaleAndSave, QualityOutsideZeroToOneIsClamped)
{
    const QString source = scratchFile(QStringLiteral("source.png"));
    ASSERT_TRUE(patternImage(500, 400).save(source));
    const QImage loaded(source);
    // The limit used below is larger than the picture, so no scaling takes place and the written
    // file can be compared byte for byte with a direct encode of the loaded source.
    const QByteArray at85 = JpegEncoder::encode(loaded, 85);
    const QByteArray at100 = JpegEncoder::encode(loaded, 100);
    // If both qualities gave the same bytes, the cases below couldn't tell which one was used.
    ASSERT_NE(at85, at100);

    struct Case
    {
        qreal quality;
        QByteArray expected;
    };
    // Zero and negative values both end at 85, not at the lowest quality, while anything above 1
    // is cut to 100.
    for (const Case &c : {Case{0, at85}, Case{-2, at85}, Case{1.5, at100}, Case{1.0, at100},
                          Case{0.85, at85}}) {
        const QString target = scratchFile(QStringLiteral("out.jpg"));
        ASSERT_TRUE(ImageUtility::scaleAndSaveAsJPEG(source, 1000, 1000, c.quality, target));
        EXPECT_EQ(fileBytes(target), c.expected) << c.quality;
    }
}

TEST(ImageUtilityScaleAndSave, UnreadableSourceWritesNothing)
{
    const QString target = scratchFile(QStringLiteral("out.jpg"));
    EXPECT_FALSE(ImageUtility::scaleAndSaveAsJPEG(scratchFile(QStringLiteral("absent.png")), 100, 100, 0.8, target));
    // The name says PNG but the content is text, so this reaches the decoder, unlike the absent
    // file above.
    const QString notAnImage = scratchFile(QStringLiteral("text.png"));
    QFile file(notAnImage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    // Closing flushes the buffered text to disk before the file is read as an image.
    file.close();
    EXPECT_FALSE(ImageUtility::scaleAndSaveAsJPEG(notAnImage, 100, 100, 0.8, target));
    EXPECT_FALSE(QFile::exists(target));
}

TEST(ImageUtilityWrite, PngKeepsAlphaAndJpegGoesThroughTheEncoder)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    // One half-clear pixel colour and one fully clear pixel: a writer that drops alpha or blends
    // with a background changes at least one of them.
    image.fill(QColor(10, 200, 30, 100));
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));

    const QString png = scratchFile(QStringLiteral("a.png"));
    ASSERT_TRUE(ImageUtility::writeToURL(png, QStringLiteral("png"), image, 0.5));
    // The PNG reader picks its own pixel format, so the image is brought back to the source's
    // format before raw pixels are compared.
    const QImage readBack = QImage(png).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(readBack.pixel(0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(readBack.pixel(4, 4), qRgba(10, 200, 30, 100));

    // The type name is matched without regard to case, and both spellings lead to the same
    // encoder. The fraction 0.7 becomes quality 70.
    for (const QString &type : {QStringLiteral("jpg"), QStringLiteral("JPEG")}) {
        const QString jpg = scratchFile(QStringLiteral("a.jpg"));
        ASSERT_TRUE(ImageUtility::writeToURL(jpg, type, image, 0.7)) << qPrintable(type);
        EXPECT_EQ(fileBytes(jpg), JpegEncoder::encode(image, 70)) << qPrintable(type);
    }
}

TEST(ImageUtilityWrite, RefusesWhatItCannotWrite)
{
    const QImage image = patternImage(4, 4);
    EXPECT_FALSE(ImageUtility::writeToURL(QString(), QStringLiteral("png"), image, 1));
    EXPECT_FALSE(ImageUtility::writeToURL(scratchFile(QStringLiteral("a.png")), QStringLiteral("png"), QImage(), 1));
    const QString unknown = scratchFile(QStringLiteral("a.nothing"));
    // The type must be turned down before the target is created, since the next check expects no
    // empty file to be left behind.
    EXPECT_FALSE(ImageUtility::writeToURL(unknown, QStringLiteral("nothing"), image, 1));
    EXPECT_FALSE(QFile::exists(unknown));
    // The parent folder was not made, and the call reports failure rather than creating it.
    EXPECT_FALSE(ImageUtility::writeToURL(scratchFile(QStringLiteral("missing/a.png")), QStringLiteral("png"), image, 1));
}

TEST(ImageUtilityWrite, SavesTheImageAtAnIndexOfEncodedData)
{
    const QByteArray gif = twoFrameGif();
    struct Case
    {
        int index;
        bool written;
        QRgb pixel;
    };
    // Valid indexes are 0 and 1 for the two frames. Black for 0 and white for 1 shows that the
    // requested frame was reached and not just the first one decoded. The pixel value of the
    // refused cases is not looked at.
    for (const Case c : {Case{0, true, qRgb(0, 0, 0)}, Case{1, true, qRgb(255, 255, 255)},
                         Case{2, false, 0}, Case{-1, false, 0}}) {
        const QString path = scratchFile(QStringLiteral("frame.png"));
        EXPECT_EQ(ImageUtility::saveImageToPath(path, QStringLiteral("png"), gif, c.index, 1), c.written) << c.index;
        if (c.written)
            EXPECT_EQ(QImage(path).pixel(0, 0), c.pixel) << c.index;
        else
            EXPECT_FALSE(QFile::exists(path)) << c.index;
    }

    // A single-image format has index 0 and nothing after it. The data here is PNG while the
    // target is JPEG, so the image is decoded and encoded anew rather than copied.
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(patternImage(5, 3).save(&buffer, "PNG"));
    const QString path = scratchFile(QStringLiteral("copy.jpg"));
    ASSERT_TRUE(ImageUtility::saveImageToPath(path, QStringLiteral("jpg"), png, 0, 0.9));
    EXPECT_EQ(QImage(path).size(), QSize(5, 3));
    EXPECT_FALSE(ImageUtility::saveImageToPath(path, QStringLiteral("jpg"), png, 1, 0.9));
    EXPECT_FALSE(ImageUtility::saveImageToPath(path, QStringLiteral("jpg"), "not an image", 0, 0.9));
}

TEST(ImageUtilityResize, StretchesAndCopiesPixelsUnblended)
{
    QImage source(4, 2, QImage::Format_ARGB32);
    source.fill(QColor(255, 0, 0, 128));
    // The aspect ratio is given up on purpose: keeping it would turn 4x2 into about 9x4, not 9x7.
    const QImage resized = ImageUtility::resizeImage(source, QSize(9, 7));
    ASSERT_EQ(resized.size(), QSize(9, 7));
    // Two corners and the centre. Blending with a background would alter the alpha of 128, and
    // smoothing against clear surroundings would show first at the corners.
    for (const QPoint point : {QPoint(0, 0), QPoint(8, 6), QPoint(4, 3)}) {
        const QColor pixel = resized.pixelColor(point);
        EXPECT_NEAR(pixel.alpha(), 128, 1);
        EXPECT_EQ(pixel.red(), 255);
    }
    EXPECT_TRUE(ImageUtility::resizeImage(source, QSize(0, 5)).isNull());
    EXPECT_TRUE(ImageUtility::resizeImage(QImage(), QSize(5, 5)).isNull());
}

TEST(ImageUtilityResize, ResizeToUrlRoundsTheSizeUp)
{
    QImage source(3, 3, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    const QString path = scratchFile(QStringLiteral("thumb.png"));
    // Fractions go up to the next whole pixel and whole numbers stay: 10.2 becomes 11, 5.0 remains
    // 5.
    ASSERT_TRUE(ImageUtility::resizeImageToURL(path, QStringLiteral("png"), source, QSizeF(10.2, 5.0), 1));
    const QImage written(path);
    EXPECT_EQ(written.size(), QSize(11, 5));
    EXPECT_EQ(qAlpha(written.pixel(5, 2)), 0);
    EXPECT_FALSE(ImageUtility::resizeImageToURL(path, QStringLiteral("png"), QImage(), QSizeF(4, 4), 1));
}

TEST(ImageUtilityReflection, StripMirrorsTheImageAndFadesOut)
{
    // Top half red, bottom half blue.
    QImage source(10, 100, QImage::Format_ARGB32);
    source.fill(Qt::red);
    // The temporary painter is destroyed at the end of this statement, so painting has finished
    // before the image is used below.
    QPainter(&source).fillRect(0, 50, 10, 50, Qt::blue);

    // The strip is as large as the source, but a fraction of 0.4 makes just the top 40 of its 100
    // rows visible; the rest is clear.
    const QImage strip = ImageUtility::reflectedImage(source, 0.4);
    ASSERT_EQ(strip.size(), source.size());
    const QColor first = strip.pixelColor(5, 0);
    EXPECT_EQ(first.blue(), 255);  // the bottom row of the image comes first
    EXPECT_EQ(first.red(), 0);
    // The fade starts at about half opacity, 127 of 255, and not at full strength.
    EXPECT_NEAR(first.alpha(), 127, 3);
    // One above the largest 8-bit alpha, so the first row passes whatever its value.
    int previousAlpha = 256;
    for (int y = 0; y < 40; ++y) {
        const int alpha = strip.pixelColor(5, y).alpha();
        EXPECT_LE(alpha, previousAlpha) << y;
        previousAlpha = alpha;
    }
    EXPECT_LE(strip.pixelColor(5, 39).alpha(), 5);
    for (const int y : {40, 70, 99})
        EXPECT_EQ(strip.pixelColor(5, y).alpha(), 0) << y;

    const QImage withReflection = ImageUtility::addReflectImage(source, 0.4);
    // The height grows by the visible part of the strip alone: 100 + 100 * 0.4 = 140. Row 100 is
    // then strip row 0 and row 139 is strip row 39.
    ASSERT_EQ(withReflection.size(), QSize(10, 140));
    EXPECT_EQ(withReflection.pixelColor(5, 0), QColor(Qt::red));
    EXPECT_EQ(withReflection.pixelColor(5, 99), QColor(Qt::blue));
    EXPECT_EQ(withReflection.pixelColor(5, 100), first);
    EXPECT_EQ(withReflection.pixelColor(5, 139), strip.pixelColor(5, 39));
}

TEST(ImageUtilityCombine, OverlayIsDrawnOverACopyOfTheBase)
{
    QImage base(10, 10, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::red);
    QImage overlay(4, 4, QImage::Format_ARGB32);
    overlay.fill(QColor(0, 0, 255, 255));
    overlay.setPixel(0, 0, qRgba(0, 0, 0, 0));

    // A 4x4 overlay at (3, 3) covers 3 to 6 in both directions. So (4, 4) shows overlay pixel (1,
    // 1), and (7, 7) is the first point past its corner.
    const QImage combined = ImageUtility::combineImage(base, overlay, QPointF(3, 3));
    ASSERT_EQ(combined.size(), base.size());
    EXPECT_EQ(combined.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(combined.pixelColor(3, 3), QColor(Qt::red));  // the overlay's clear pixel
    EXPECT_EQ(combined.pixelColor(4, 4), QColor(Qt::blue));
    EXPECT_EQ(combined.pixelColor(7, 7), QColor(Qt::red));
    // QImage copies share their pixels until one is written to, so this confirms that the drawing
    // went to a separate copy.
    EXPECT_EQ(base.pixelColor(4, 4), QColor(Qt::red));
}

TEST(ImageUtilityDrawPdf, PixelSizeIsCropBoxTimesScaleTruncated)
{
    struct Case
    {
        QByteArray cropBox;
        qreal scaleX;
        qreal scaleY;
        QSize expected;
    };
    // The products are cut, not rounded: 100.5 * 1.5 = 150.75 gives 150, and 595.3 * 3 = 1785.9
    // gives 1785. The last box has its origin at (100, 100), so its size is 100x150 and the image
    // is 200x300.
    for (const Case &c : {Case{"0 0 612 792", 1.5, 1.5, {918, 1188}},
                          Case{"0 0 612 792", 1.0, 2.0, {612, 1584}},
                          Case{"0 0 100.5 200.7", 1.5, 1.5, {150, 301}},
                          Case{"0 0 595.3 841.9", 3.0, 3.0, {1785, 2525}},
                          Case{"100 100 200 250", 2.0, 2.0, {200, 300}}}) {
        // The media box is larger than the crop boxes, so a size taken from it would not match.
        const QByteArray pdf = onePagePdf("0 0 612 900", c.cropBox, "");
        const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
        ASSERT_TRUE(document) << c.cropBox.constData();
        const QString path = scratchFile(QStringLiteral("page.png"));
        ASSERT_TRUE(ImageUtility::drawPDF(*document, 0, c.scaleX, c.scaleY, path, QStringLiteral("png"), 1))
            << c.cropBox.constData();
        EXPECT_EQ(QImage(path).size(), c.expected) << c.cropBox.constData();
    }
}

TEST(ImageUtilityDrawPdf, UnpaintedAreasStayTransparent)
{
    // Black over the lower-left quarter of the page (PDF y grows upwards).
    const QByteArray pdf = onePagePdf("0 0 612 792", "0 0 612 792", "0 0 0 rg 0 0 306 396 re f");
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    ASSERT_TRUE(document);
    // Changes the caller's hints away from the state after loading, so that the comparison at the
    // end notices if drawing resets them instead of restoring them.
    document->setRenderHint(Poppler::Document::ThinLineSolid);
    const Poppler::Document::RenderHints callersHints = document->renderHints();
    const QString path = scratchFile(QStringLiteral("page.png"));
    ASSERT_TRUE(ImageUtility::drawPDF(*document, 0, 1.5, 1.5, path, QStringLiteral("png"), 1));

    const QImage page = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(page.size(), QSize(918, 1188));
    // At scale 1.5 the 306x396 rectangle is 459x594 pixels, and with y turned over it fills
    // columns 0 to 458 and rows 594 to 1187. The point (450, 600) lies just inside its upper right
    // corner, while (600, 1100) below is to the right of it.
    EXPECT_EQ(page.pixel(100, 1100), qRgba(0, 0, 0, 255));
    EXPECT_EQ(page.pixel(450, 600), qRgba(0, 0, 0, 255));
    for (const QPoint unpainted : {QPoint(0, 0), QPoint(800, 100), QPoint(917, 1187), QPoint(600, 1100)})
        EXPECT_EQ(qAlpha(page.pixel(unpainted)), 0) << unpainted.x() << "," << unpainted.y();
    // The caller's hints come back.
    EXPECT_EQ(document->renderHints(), callersHints);
}

TEST(ImageUtilityDrawPdf, CropBoxOriginIsTheImageCorner)
{
    // The painted square sits at the crop box's lower-left corner.
    const QByteArray pdf = onePagePdf("0 0 300 300", "100 100 200 250", "0 0 0 rg 100 100 50 50 re f");
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    ASSERT_TRUE(document);
    const QString path = scratchFile(QStringLiteral("page.png"));
    // With the crop origin moved to the corner, the 50x50 square becomes 100x100 pixels in columns
    // 0 to 99 and rows 200 to 299. Without that shift it would start at column 200, outside the
    // image.
    ASSERT_TRUE(ImageUtility::drawPDF(*document, 0, 2, 2, path, QStringLiteral("png"), 1));
    const QImage page = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(page.size(), QSize(200, 300));
    EXPECT_EQ(page.pixel(50, 250), qRgba(0, 0, 0, 255));
    EXPECT_EQ(qAlpha(page.pixel(150, 50)), 0);
}

TEST(ImageUtilityDrawPdf, BadPageOrScaleFails)
{
    const std::unique_ptr<Poppler::Document> document =
        Poppler::Document::loadFromData(onePagePdf("0 0 612 792", "0 0 612 792", ""));
    ASSERT_TRUE(document);
    const QString path = scratchFile(QStringLiteral("page.png"));
    // Page numbers start at 0, so 1 is already past the end of a one-page document. A scale of 0
    // in one direction is enough to fail, as the image would have no width.
    EXPECT_FALSE(ImageUtility::drawPDF(*document, 1, 1, 1, path, QStringLiteral("png"), 1));
    EXPECT_FALSE(ImageUtility::drawPDF(*document, 0, 0, 1, path, QStringLiteral("png"), 1));
    EXPECT_FALSE(QFile::exists(path));
}
