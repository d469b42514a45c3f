/*
 * Checks how files and folders chosen for an import are sorted into usable images and refusals
 * with a reason. A single file is judged by its name and then its content, a folder is replaced by
 * the images directly inside it, and refusals are turned into a short text for the user. The same
 * refusal type also serves after an import, where failed page numbers are led back to their files.
 */
#include "pages/FailedPageList.h"
#include "pages/ImportImageFiles.h"

#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {
// The format argument decides the content, not the suffix of the path, so a test can write JPEG
// data under a PNG name. An empty string is returned when saving fails.
QString makeImage(const QString &path, const char *format)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    return image.save(path, format) ? path : QString();
}

class ImportImageFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { m_folder = TestEnvironment::makeScratchFolder(QStringLiteral("gather")); }
    QString path(const QString &name) const { return QDir(m_folder).filePath(name); }

    QString m_folder;
};
} // namespace

TEST_F(ImportImageFilesTest, UsableImagesPassAndEveryOtherFileIsRefusedWithItsReason)
{
    const QString png = makeImage(path(QStringLiteral("photo.png")), "PNG");
    const QString jpg = makeImage(path(QStringLiteral("photo.JPG")), "JPEG");
    // Qt reads GIF but cannot write it: a 1 by 1 picture, byte by byte.
    const QString gif = path(QStringLiteral("dot.gif"));
    ASSERT_TRUE(TestFiles::write(gif, QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00000000"
                                                          "010001000002024401003b")));
    const QString bmp = makeImage(path(QStringLiteral("scan.bmp")), "BMP");
    // A picture in another format under an image name still reads.
    const QString jpegNamedPng = makeImage(path(QStringLiteral("really-jpeg.png")), "JPEG");
    // Starts like a PNG file and then breaks off. The P is no hex digit, so the escape ends before
    // it.
    ASSERT_TRUE(TestFiles::write(path(QStringLiteral("damaged.png")), "\x89PNG but nothing more"));
    ASSERT_TRUE(TestFiles::write(path(QStringLiteral("notes.txt")), "text"));
    ASSERT_TRUE(TestFiles::write(path(QStringLiteral("empty.jpg")), QByteArray()));
    // Readable PNG data under a name that is not accepted: the suffix alone is enough to refuse
    // it.
    const QString tiff = makeImage(path(QStringLiteral("scan.tiff")), "PNG");

    struct Case
    {
        QString file;
        const char *reasonPart; // nullptr: accepted
    };
    const QList<Case> cases{
        {png, nullptr},
        {jpg, nullptr},
        {gif, nullptr},
        {bmp, nullptr},
        {jpegNamedPng, nullptr},
        {path(QStringLiteral("damaged.png")), "damaged"},
        {path(QStringLiteral("notes.txt")), "only BMP, JPEG, GIF and PNG"},
        {tiff, "only BMP, JPEG, GIF and PNG"},
        {path(QStringLiteral("empty.jpg")), "empty"},
        {path(QStringLiteral("gone.png")), "not there"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const std::optional<QString> problem = ImportImageFiles::problemOf(c.file);
        if (!c.reasonPart) {
            EXPECT_FALSE(problem.has_value()) << problem.value_or(QString()).toStdString();
            // An accepted file has no reason text, so the checks below must not read one.
            continue;
        }
        ASSERT_TRUE(problem.has_value());
        EXPECT_TRUE(problem->contains(QLatin1String(c.reasonPart))) << problem->toStdString();
    }
}

TEST_F(ImportImageFilesTest, AFolderGivesItsOwnImagesInNameOrderAndAnEmptyOneIsRefused)
{
    const QString album = path(QStringLiteral("album"));
    const QString empty = path(QStringLiteral("nothing here"));
    QDir().mkpath(album + QStringLiteral("/inner"));
    QDir().mkpath(empty);
    // All three are PNG data, even p1.jpg. The expected order p1, p9, p10 compares the numbers by
    // value.
    for (const char *name : {"p10.png", "p9.png", "p1.jpg"})
        makeImage(QDir(album).filePath(QLatin1String(name)), "PNG");
    // Must not appear in the result, since a folder gives only its own files and not those of
    // folders inside it.
    makeImage(album + QStringLiteral("/inner/deeper.png"), "PNG");
    // A file of another type in a folder is passed over without a refusal, while broken.png, which
    // has an image name, is refused. That is why only two refusals are expected.
    TestFiles::write(QDir(album).filePath(QStringLiteral("readme.txt")), "text");
    TestFiles::write(QDir(album).filePath(QStringLiteral("broken.png")), "no");
    TestFiles::write(QDir(empty).filePath(QStringLiteral("readme.txt")), "text");
    const QString loose = makeImage(path(QStringLiteral("loose.png")), "PNG");

    // The results keep the order of the arguments: the images of the album come first, then the
    // loose one. The last folder holds only a text file and is refused as a whole.
    const ImportImageFiles::Gathered gathered = ImportImageFiles::gather({album, loose, empty});

    EXPECT_EQ(gathered.files, (QStringList{QDir(album).filePath(QStringLiteral("p1.jpg")),
                                           QDir(album).filePath(QStringLiteral("p9.png")),
                                           QDir(album).filePath(QStringLiteral("p10.png")), loose}));
    ASSERT_EQ(gathered.refused.size(), 2);
    EXPECT_EQ(gathered.refused.at(0).path, QDir(album).filePath(QStringLiteral("broken.png")));
    EXPECT_EQ(gathered.refused.at(1).path, empty);
    EXPECT_TRUE(gathered.refused.at(1).reason.contains(QLatin1String("no BMP, JPEG, GIF or PNG")));
}

TEST_F(ImportImageFilesTest, RefusalsAreNamedOnePerLineWithTheRestCounted)
{
    QList<ImportImageFiles::Refusal> refused;
    for (int i = 1; i <= 4; ++i)
        refused.append({QStringLiteral("/a/file%1.png").arg(i), QStringLiteral("reason %1").arg(i)});
    // With a limit of 2, four refusals give two lines and a count of the other two. Only the file
    // name is shown, not its folder.
    EXPECT_EQ(ImportImageFiles::describe(refused, 2),
              QStringLiteral("file1.png: reason 1\nfile2.png: reason 2\nand 2 more"));
    EXPECT_EQ(ImportImageFiles::describe(refused.mid(0, 1)), QStringLiteral("file1.png: reason 1"));
}

TEST_F(ImportImageFilesTest, TheFailedPagesOfAnImportNameTheirFiles)
{
    const QString good = makeImage(path(QStringLiteral("good.png")), "PNG");
    const QString missing = path(QStringLiteral("missing.png"));
    const QString third = makeImage(path(QStringLiteral("third.png")), "PNG");
    // Page numbers count from 1, so page 2 is the second file, the missing one, and page 3 is the
    // third. Page 9 has no file among the three and is left out.
    const QList<ImportImageFiles::Refusal> failed =
        ImportImageFiles::failedFiles(FailedPageList::failure({2, 3, 9}, QStringLiteral("JPG")), {good, missing, third});
    ASSERT_EQ(failed.size(), 2);
    EXPECT_EQ(failed.at(0).path, missing);
    // The reason comes from the state of the file now, since the failure itself carries only page
    // numbers.
    EXPECT_TRUE(failed.at(0).reason.contains(QLatin1String("not there")));
    // A file that reads well now still gets a reason.
    EXPECT_EQ(failed.at(1).path, third);
    EXPECT_FALSE(failed.at(1).reason.isEmpty());
}
