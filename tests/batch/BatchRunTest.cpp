/*
 * Runs whole conversions through the Batch engine on generated PDFs and checks the files on disk
 * as well as the engine's own report. Tests make scratch folders, pass the PDF, folder, name and
 * extra commands to convert, and then compare return code, command index and folder contents. A
 * return code of 1 stands for a finished book, 19 for a run stopped because something of the
 * user's is in the way. The engine is handed back alive, so its book path, template values and
 * failure detail can still be read after the run.
 */
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "batch/Batch.h"
#include "batch/SdappPackage.h"
#include "book/FlashTemplate.h"
#include "output/BookManifest.h"
#include "output/FlashScenesDelegate.h"
#include "pages/PDFToSWFPageConverter.h"
#include "pages/support/PdfFixtures.h"
#include "platform/security/SecurityBridge.h"
#include "support/BatchFixtures.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// Runs one conversion of `pdf` into `folder` under `name`; gives the engine.
std::unique_ptr<Batch> convert(const QString &pdf, const QString &folder, const QString &name,
                               const QList<std::pair<int, QString>> &extra = {})
{
    // The extra commands are set after the fixed ones and before StartProject, so the run sees
    // them all. A value rejected on the way is not noticed here; it shows in the return code that
    // the caller checks.
    auto batch = std::make_unique<Batch>();
    batch->commandSetting(Batch::InputFile, pdf);
    batch->commandSetting(Batch::OutputFolder, folder);
    batch->commandSetting(Batch::OutputName, name);
    batch->commandSetting(Batch::Quality, QStringLiteral("1"));
    for (const auto &[code, value] : extra)
        batch->commandSetting(code, value);
    batch->StartProject();
    return batch;
}

// Counts only the pictures lying directly in files/page. entryList does not descend, so
// files/page/extra/more.jpg is not taken for a page. A missing folder gives an empty list and so
// 0.
int batchRunPageImages(const QString &bookFolder)
{
    return int(QDir(bookFolder + QStringLiteral("/files/page")).entryList({QStringLiteral("*.jpg")}, QDir::Files).size());
}

// The paths of `before` missing from `after`.
QStringList removed(const QSet<QString> &before, const QSet<QString> &after)
{
    // The order follows the set's iteration and is not fixed, so the list serves to test for
    // emptiness and to name lost paths in a message.
    QStringList gone;
    for (const QString &path : before) {
        if (!after.contains(path))
            gone.append(path);
    }
    return gone;
}
} // namespace

TEST(BatchRun, WritesTheBookWithOnePageImagePerPdfPageOfTheRange)
{
    const QString pdf = BatchFixtures::writePdf(5);
    // The range "2-3,5" picks pages 2, 3 and 5 of the five, hence three pictures.
    const QList<std::pair<QString, int>> ranges = {{QStringLiteral("ALL"), 5}, {QStringLiteral("2-3,5"), 3}};
    for (const auto &[range, pages] : ranges) {
        // Each range gets its own folder, so pictures of the first book cannot be counted for the
        // second.
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("book"));
        const auto batch = convert(pdf, folder, QStringLiteral("index"), {{Batch::PageRange, range}});
        // Fatal, because the checks below would read a book that was not written. The range is
        // added to the message since both passes share this line.
        ASSERT_EQ(batch->returnCode(), 1) << range.toStdString();
        // After a finished run the index is 28 and not that of the last command set, which was the
        // page range.
        EXPECT_EQ(batch->commandIndex(), 28);
        EXPECT_EQ(batchRunPageImages(folder), pages) << range.toStdString();
        EXPECT_TRUE(BookManifest::readFrom(folder, QStringLiteral("index.html")).containsFile(QStringLiteral("files/book.bin")));
        EXPECT_EQ(batch->bookPath(), folder + QStringLiteral("/index.html"));
        EXPECT_EQ(batch->flashTmpl()->valueOfProperty(QStringLiteral("pageWidth")), QStringLiteral("300"));
        EXPECT_EQ(batch->flashTmpl()->valueOfProperty(QStringLiteral("pageHeight")), QStringLiteral("400"));
        // The default engine is SWF: without a converter the pages are made as JPG.
        EXPECT_EQ(batch->swfMadeAsJpg(), !PDFToSWFPageConverter::isSWFEngineAvailable());
    }
}

TEST(BatchRun, AnHtml5BookStartsWithTheHtml5Viewer)
{
    // The IMAGE engine is chosen outright, so swfMadeAsJpg has to be false whether or not a SWF
    // converter is installed.
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("html5"));
    const auto batch = convert(BatchFixtures::writePdf(2), folder, QStringLiteral("index"),
                               {{Batch::OutputKind, QStringLiteral("HTML5")}, {Batch::Engine, QStringLiteral("IMAGE")}});
    ASSERT_EQ(batch->returnCode(), 1);
    EXPECT_FALSE(batch->swfMadeAsJpg());
    // The book's own index page is the viewer's, whose scripts lie in "mobile/".
    EXPECT_TRUE(TestFiles::read(batch->bookPath()).contains("mobile/"));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/mobile")).isDir());
    // This kind of book keeps its page pictures in files/mobile, so batchRunPageImages, which
    // looks in files/page, would not find them.
    EXPECT_EQ(QDir(folder + QStringLiteral("/files/mobile")).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 2);
}

TEST(BatchRun, TheUsersOwnFilesWhereTheBookGoesStopTheRunByName)
{
    const QString pdf = BatchFixtures::writePdf(2);
    struct Case
    {
        // Paths relative to the output folder with their contents, written before the run.
        QList<std::pair<QString, QByteArray>> users;
        QString inTheWay; // empty: the book is written beside them
    };
    // A single file inside "mobile" or "files" puts the whole folder in the way, so the folder is
    // reported and not the file. In the last case neither name is one the book needs: "index"
    // becomes index.html, which differs from other.html.
    const QList<Case> cases = {
        {{{QStringLiteral("index.html"), "<html>mine</html>"}}, QStringLiteral("index.html")},
        {{{QStringLiteral("mobile"), "a plain file"}}, QStringLiteral("mobile")},
        {{{QStringLiteral("mobile/photo.jpg"), "jpg"}}, QStringLiteral("mobile")},
        {{{QStringLiteral("files/letter.txt"), "mine"}}, QStringLiteral("files")},
        {{{QStringLiteral("notes.txt"), "mine"}, {QStringLiteral("other.html"), "<html>"}}, QString()},
    };
    for (const Case &test : cases) {
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("users"));
        ASSERT_TRUE(TestFiles::writeTree(folder, test.users));
        const QSet<QString> before = TestFiles::tree(folder);
        // The mobile version is asked for so that the book lays claim to the name "mobile", on
        // which two of the cases rest.
        const auto batch = convert(pdf, folder, QStringLiteral("index"), {{Batch::MobileVersion, QStringLiteral("Y")}});
        const QSet<QString> after = TestFiles::tree(folder);
        // Only losses are looked for, since a run that succeeds adds paths of its own. A file
        // overwritten in place keeps its path and would slip through, so the contents are compared
        // next.
        EXPECT_TRUE(removed(before, after).isEmpty()) << removed(before, after).join(QLatin1Char(' ')).toStdString();
        for (const auto &[path, data] : test.users)
            EXPECT_EQ(TestFiles::read(folder + QLatin1Char('/') + path), data) << path.toStdString();
        if (test.inTheWay.isEmpty()) {
            EXPECT_EQ(batch->returnCode(), 1);
            EXPECT_EQ(batchRunPageImages(folder), 2);
            continue;
        }
        EXPECT_EQ(batch->returnCode(), 19) << test.inTheWay.toStdString();
        // The detail gives the full path in double quotes. With the closing quote in the pattern,
        // a message naming files/letter.txt would not pass for one naming files.
        EXPECT_TRUE(batch->failureDetail().contains(QStringLiteral("\"%1/%2\"").arg(folder, test.inTheWay)))
            << batch->failureDetail().toStdString();
        // Refused before anything was written.
        EXPECT_EQ(after, before);
    }
}

TEST(BatchRun, ALaterRunReplacesTheEarlierBookAndKeepsWhatTheUserPutInIt)
{
    // Three runs share one folder: three pages, then two, then three without the mobile version.
    const QString pdf = BatchFixtures::writePdf(3);
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("shared"));
    ASSERT_EQ(convert(pdf, folder, QStringLiteral("index"), {{Batch::MobileVersion, QStringLiteral("Y")}})->returnCode(), 1);
    const QList<std::pair<QString, QByteArray>> users = {{QStringLiteral("notes.txt"), "beside"},
                                                         {QStringLiteral("files/letter.txt"), "inside files"},
                                                         {QStringLiteral("files/page/extra/more.jpg"), "deeper"},
                                                         {QStringLiteral("mobile/photo.jpg"), "inside mobile"}};
    ASSERT_TRUE(TestFiles::writeTree(folder, users));

    const auto second = convert(BatchFixtures::writePdf(2), folder, QStringLiteral("index"),
                                {{Batch::MobileVersion, QStringLiteral("Y")}});
    ASSERT_EQ(second->returnCode(), 1) << second->failureDetail().toStdString();
    // The first book had three pictures, so a count of 2 proves that its third page was taken away
    // and not left over.
    EXPECT_EQ(batchRunPageImages(folder), 2);
    for (const auto &[path, data] : users)
        EXPECT_EQ(TestFiles::read(folder + QLatin1Char('/') + path), data) << path.toStdString();
    // The manifest lists what belongs to the book. The user's letter must not enter it, or it
    // could no longer be told from the book's own files.
    const BookManifest manifest = BookManifest::readFrom(folder, QStringLiteral("index.html"));
    EXPECT_FALSE(manifest.containsFile(QStringLiteral("files/letter.txt")));
    EXPECT_TRUE(manifest.containsFile(QStringLiteral("mobile/index.html")));

    // Without the mobile version the earlier one goes, but not the user's photo in it.
    ASSERT_EQ(convert(pdf, folder, QStringLiteral("index"), {{Batch::MobileVersion, QStringLiteral("N")}})->returnCode(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/mobile/index.html")));
    for (const auto &[path, data] : users)
        EXPECT_EQ(TestFiles::read(folder + QLatin1Char('/') + path), data) << path.toStdString();
    // Back to three pages, so the third picture is made again after the two-page book.
    EXPECT_EQ(batchRunPageImages(folder), 3);
    // Nothing of the runs' own is left beside the book.
    for (const QString &path : TestFiles::tree(folder))
        EXPECT_FALSE(path.startsWith(QLatin1Char('.'))) << path.toStdString();
}

TEST(BatchRun, ZipAndSealedPackageKinds)
{
    const QString pdf = BatchFixtures::writePdf(2);
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("packed"));

    // The kind is given in lower case here and in upper case for the sealed package below; both
    // are understood. The name keeps its space in the file name.
    const auto zip = convert(pdf, folder, QStringLiteral("Book One"), {{Batch::OutputKind, QStringLiteral("zip")}});
    ASSERT_EQ(zip->returnCode(), 1);
    EXPECT_EQ(zip->bookPath(), folder + QStringLiteral("/Book One.zip"));
    EXPECT_TRUE(QFileInfo(zip->bookPath()).isFile());

    const QString passwordFolder = TestEnvironment::makeScratchFolder(QStringLiteral("sealed"));
    const auto sealed = convert(pdf, passwordFolder, QStringLiteral("Book"),
                                {{Batch::OutputKind, QStringLiteral("SDAPP")}, {Batch::PackagePassword, QStringLiteral("k3y")}});
    ASSERT_EQ(sealed->returnCode(), 1);
    EXPECT_EQ(sealed->bookPath(), passwordFolder + QStringLiteral("/Book.sdapp"));
    // Only the sealed package may remain. A plain archive beside it would give the same book to
    // anyone without the password.
    EXPECT_FALSE(QFileInfo::exists(passwordFolder + QStringLiteral("/Book.zip")));
    QFile package(sealed->bookPath());
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const auto opened = securityOpenSealedData(package.readAll(), QStringLiteral("k3y"), 256, QStringLiteral("sdapp"));
    // The result is an optional, so it has to hold a value before it is dereferenced below.
    ASSERT_TRUE(opened.has_value());
    // A ZIP archive starts with the bytes "PK", which shows that what was sealed is the packed
    // book.
    EXPECT_TRUE(opened->startsWith("PK"));
}

TEST(BatchRun, AUsersFolderWhereThePackageGoesStopsTheRunAndAnArchiveThatCannotBeSealedIsKept)
{
    // Through the engine: a folder of the user's in the package's place stops
    // the run before anything is written.
    const QString bookFolder = TestEnvironment::makeScratchFolder(QStringLiteral("unsealed"));
    ASSERT_TRUE(QDir().mkpath(bookFolder + QStringLiteral("/Book.sdapp")));
    const auto batch = convert(BatchFixtures::writePdf(1), bookFolder, QStringLiteral("Book"),
                               {{Batch::OutputKind, QStringLiteral("sdapp")}});
    EXPECT_EQ(batch->returnCode(), 19);
    // The failure is laid on the output folder command and not on the output kind.
    EXPECT_EQ(batch->commandIndex(), int(Batch::OutputFolder));
    EXPECT_TRUE(batch->failureDetail().contains(bookFolder + QStringLiteral("/Book.sdapp")));
    // The tree marks a folder with a trailing slash. Comparing the whole set shows that the run
    // left no archive or work folder behind.
    EXPECT_EQ(TestFiles::tree(bookFolder), QSet<QString>{QStringLiteral("Book.sdapp/")});
    EXPECT_TRUE(batch->bookPath().isEmpty());

    // The engine stops before it gets as far as sealing, so the second half calls sealZip directly
    // to reach the failure while writing.
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("seal"));
    const QString zip = folder + QStringLiteral("/book.zip");
    ASSERT_TRUE(TestFiles::write(zip, "PK not really"));
    // A folder where the package should go keeps it from being written.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/book.sdapp")));
    EXPECT_TRUE(SdappPackage::sealZip(zip, folder + QStringLiteral("/book.sdapp"), QStringLiteral("pw")).isEmpty());
    // The archive must survive a failed sealing, as it would then be the only copy of the book.
    EXPECT_EQ(TestFiles::read(zip), QByteArray("PK not really"));
}

TEST(BatchRun, AChosenSceneReachesTheBook)
{
    ASSERT_TRUE(BatchFixtures::installUserScene(QStringLiteral("Harbour")));
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("scene"));
    // The scene is installed as "Harbour" and asked for as "harbour": the name is matched without
    // regard to case, and the selected item keeps the installed spelling.
    const auto batch = convert(BatchFixtures::writePdf(1), folder, QStringLiteral("index"),
                               {{Batch::Scene, QStringLiteral("harbour")}, {Batch::ImportSearch, QStringLiteral("N")}});
    ASSERT_EQ(batch->returnCode(), 1);
    const FlashScenesDelegate &scenes = batch->flashScenesDelegate();
    EXPECT_EQ(scenes.flashScenesList().at(scenes.selectedItemIndex()).sceneName(), QStringLiteral("Harbour"));
    // Selecting the scene is not enough; its picture has to be copied into the book as well.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/files/scenes/corner.png")));
}
