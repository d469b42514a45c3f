/*
 * Converts three pages of the sample manual, loads them as an open book and saves that book with
 * ProjectSaver. One test reopens the saved zip and compares pages, template values, outline and
 * search content with the source. The others make the save fail in different ways and check that
 * an earlier project at the same path keeps its bytes. SetUp takes the separate book parts out of
 * the project, and saver() passes them to the writer through a callback.
 */
#include "book/BookMarkTabs.h"
#include "book/FlashOutline.h"
#include "book/FlashTemplate.h"
#include "output/BookProject.h"
#include "output/FlashBookOutput.h"
#include "output/FlashScenesDelegate.h"
#include "output/ProjectOpener.h"
#include "output/ProjectSaver.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/PDFSearch.h"
#include "platform/ZipArchive.h"
#include "support/ConvertedBook.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {
QByteArray projectSaverBytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString outlineText(const FlashOutline *outline)
{
    if (!outline)
        return QStringLiteral("<none>");
    QDomDocument owner;
    QString text;
    QTextStream stream(&text);
    outline->outlineXMLElement(owner).save(stream, 1);
    return text;
}

// A book converted from the manual and read back: the open book to save.
class ProjectSaverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (ConvertedBook::manualPath().isEmpty())
            GTEST_SKIP() << "the sample manual is not installed";
        QString log;
        const QString index = ConvertedBook::convert(
            TestEnvironment::makeScratchFolder(QStringLiteral("converted")),
            {QStringLiteral("--range"), QStringLiteral("1-3"), QStringLiteral("--template"), QStringLiteral("Neat#Blue")}, &log);
        ASSERT_FALSE(index.isEmpty()) << qPrintable(log);
        m_book = QFileInfo(index).path();
        ASSERT_TRUE(m_project.loadBookFromFolder(m_book)) << qPrintable(m_project.errorString());
        // These parts move into shared members of the fixture, so they live as long as the test
        // and can be handed to each saver it creates. The pages and the template are still reached
        // through m_project.
        m_outline = m_project.takeFlashOutline();
        m_search = m_project.takePdfSearch();
        m_scenes = m_project.takeFlashScenesDelegate();
    }

    ProjectSaver saver()
    {
        ProjectSaver saver(*m_project.flashPageSource(), *m_project.flashTemplate());
        // The callback captures this and reads the members when it is run, so a saver must not
        // outlive the fixture. It also dereferences m_search, so the loaded book needs a search
        // object.
        saver.setBookParts([this](FlashBookOutput &writer) {
            writer.setFlashOutline(m_outline);
            writer.setFlashScenesDelegate(m_scenes);
            writer.setPdfSearch(m_search->pdfContent());
        });
        return saver;
    }

    QString m_book;
    BookProject m_project;
    std::shared_ptr<const FlashOutline> m_outline;
    std::shared_ptr<const PDFSearch> m_search;
    std::shared_ptr<const FlashScenesDelegate> m_scenes;
    QString m_folder = TestEnvironment::makeScratchFolder(QStringLiteral("saved"));
};
} // namespace

TEST(ProjectSaverNameTest, ZipIsAppendedUnlessTheNameEndsInZip)
{
    // Only the end of the name counts, in any case: "BOOK.ZIP" stays as it is, while
    // "book.zip.bak" becomes "book.zip.bak.zip".
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("My book"), QStringLiteral("My book.zip")},
        {QStringLiteral("book.zip"), QStringLiteral("book.zip")},
        {QStringLiteral("BOOK.ZIP"), QStringLiteral("BOOK.ZIP")},
        {QStringLiteral("book.pdf"), QStringLiteral("book.pdf.zip")},
        {QStringLiteral("book.zip.bak"), QStringLiteral("book.zip.bak.zip")},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(ProjectSaver::projectFileName(name), expected);
}

TEST_F(ProjectSaverTest, ASavedProjectOpensAgainWithTheSameBook)
{
    ProjectSaver saving = saver();
    // "new folder" does not exist yet, so the save has to create it, and "Manual" has to gain its
    // extension.
    ASSERT_TRUE(saving.saveProjectZip(QStringLiteral("Manual"), m_folder + QStringLiteral("/new folder")))
        << qPrintable(saving.errorString());
    const QString saved = m_folder + QStringLiteral("/new folder/Manual.zip");
    EXPECT_EQ(saving.savedFilePath(), saved);
    // Hidden entries are listed too, so a temporary file left beside the result would make this
    // fail.
    EXPECT_EQ(QDir(m_folder + QStringLiteral("/new folder")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Manual.zip")});

    // The writer's zip book with its mobile and basic HTML versions.
    QStringList names;
    for (const ZipArchive::Entry &entry : ZipArchive::openFile(saved).entries())
        names.append(entry.name);
    EXPECT_TRUE(names.contains(QStringLiteral("mobile/index.html")));
    EXPECT_TRUE(names.contains(QStringLiteral("files/basic-html/index.html")));

    ProjectOpener opener;
    const std::unique_ptr<BookProject> reopened = opener.openProjectAtPath(saved);
    ASSERT_NE(reopened, nullptr) << qPrintable(opener.errorString());
    ASSERT_EQ(reopened->flashPageSource()->pages().size(), 3);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(projectSaverBytesOf(reopened->flashPageSource()->pages()[n - 1]->pageFilePath()),
                  projectSaverBytesOf(m_book + QStringLiteral("/files/page/%1.jpg").arg(n)));
    }
    EXPECT_EQ(reopened->flashTemplate()->valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x1E3A5F"));
    // This property holds a file path, so the bytes behind it are compared instead of the path,
    // which belongs to the reopened copy.
    EXPECT_EQ(projectSaverBytesOf(reopened->flashTemplate()->valueOfProperty(QStringLiteral("mainbgImgUrl"))),
              projectSaverBytesOf(m_book + QStringLiteral("/files/extfiles/mainbgImgUrl.jpg")));
    EXPECT_EQ(outlineText(reopened->flashOutline()), outlineText(m_outline.get()));
    // The pointer is asserted first because the next line dereferences it.
    ASSERT_NE(reopened->pdfSearch(), nullptr);
    EXPECT_EQ(reopened->pdfSearch()->pdfContent().size(), 3);
}

TEST_F(ProjectSaverTest, AFailedSaveKeepsTheEarlierProjectByteForByte)
{
    const QString target = m_folder + QStringLiteral("/Manual.zip");
    const QByteArray earlier = "the earlier project, which must survive";
    // Written before the size limit below takes effect, so that the earlier project is complete.
    ASSERT_TRUE(TestFiles::write(target, earlier));
    {
        // Every write past a few bytes fails, as on a full disk.
        const FileSizeLimit diskFull(64);
        ProjectSaver saving = saver();
        // The name already ends in ".zip", so the save aims at exactly the file that must survive.
        EXPECT_FALSE(saving.saveProjectZip(QStringLiteral("Manual.zip"), m_folder));
        // Only the start is compared, as the detail that follows depends on how the write failed.
        EXPECT_TRUE(saving.errorString().startsWith(ProjectSaver::kExportFailedMessage)) << qPrintable(saving.errorString());
    }
    EXPECT_EQ(projectSaverBytesOf(target), earlier);
    // The failed attempt must not leave a partial file beside the earlier project, not even a
    // hidden one.
    EXPECT_EQ(QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Manual.zip")});

    // A folder that cannot be made says why.
    ProjectSaver saving = saver();
    // The parent in this path is the regular file Manual.zip, so no folder can be made inside it
    // and the system answers "Not a directory".
    EXPECT_FALSE(saving.saveProjectZip(QStringLiteral("Manual"), target + QStringLiteral("/inside")));
    EXPECT_EQ(saving.errorString(), ProjectSaver::kExportFailedMessage + QStringLiteral(" (Not a directory)"));
    EXPECT_EQ(projectSaverBytesOf(target), earlier);
}

TEST_F(ProjectSaverTest, AFolderThatIsNotWritableGetsNothing)
{
    // The superuser passes the permission check, so the save would succeed and the test would
    // prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "file modes do not stop the superuser";
    const QString target = m_folder + QStringLiteral("/Manual.zip");
    const QByteArray earlier = "the earlier project";
    ASSERT_TRUE(TestFiles::write(target, earlier));
    // Read and execute still allow the folder to be listed and entered. Creating or replacing an
    // entry needs write permission on the folder, whatever the mode of Manual.zip itself.
    ASSERT_TRUE(QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner));
    ProjectSaver saving = saver();
    EXPECT_FALSE(saving.saveProjectZip(QStringLiteral("Manual"), m_folder));
    // Write permission is given back before the checks, because the folder's content could not be
    // removed without it.
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(saving.errorString(), ProjectSaver::kExportFailedMessage + QStringLiteral(" (Permission denied)"));
    EXPECT_EQ(projectSaverBytesOf(target), earlier);
}
