// What the preview page may reach through its "connector" object.
#include "ui/main/DownloadDestName.h"
#include "ui/main/PreviewConnector.h"
#include "ui/main/PreviewFileAccess.h"

#include "ui/controls/LogAlert.h"

#include "support/TestEnvironment.h"
#include "support/UrlCatcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
using Refusal = PreviewFileAccess::Refusal;

// The permissions are set last, through the open file, so a mode without write permission, as used
// for `run.bin`, does not hinder the writing. The 7 is the length of "content"; a short write
// gives false.
bool writeFile(const QString &path, QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("content") == 7 && file.setPermissions(permissions);
}

// A book folder with a document, a program, links in and out, and a secret beside it.
class PreviewConnectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString base = TestEnvironment::makeScratchFolder(QStringLiteral("connector"));
        m_book = base + QStringLiteral("/book");
        ASSERT_TRUE(writeFile(m_book + QStringLiteral("/files/extfiles/guide.pdf")));
        // A program by its permission bit, whereas `setup.desktop` below has ordinary permissions
        // and can only be recognised by its name.
        ASSERT_TRUE(writeFile(m_book + QStringLiteral("/files/extfiles/run.bin"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        ASSERT_TRUE(writeFile(m_book + QStringLiteral("/files/extfiles/setup.desktop")));
        ASSERT_TRUE(writeFile(base + QStringLiteral("/secret.txt")));
        // Three links: one to a file outside the book, one to the folder above it, and one that
        // stays inside. Each link itself lies in the book, so only following it tells them apart.
        ASSERT_TRUE(QFile::link(base + QStringLiteral("/secret.txt"), m_book + QStringLiteral("/files/out.txt")));
        ASSERT_TRUE(QFile::link(base, m_book + QStringLiteral("/files/up")));
        ASSERT_TRUE(QFile::link(m_book + QStringLiteral("/files/extfiles/guide.pdf"), m_book + QStringLiteral("/files/in.pdf")));
        // Only named, not created: one test later takes its absence as proof that nothing was
        // copied.
        m_downloads = base + QStringLiteral("/Downloads");
        LogAlert::setTestAnswers({});
    }
    void TearDown() override
    {
        // The answers are static state of LogAlert, so they would otherwise carry over into the
        // next test.
        LogAlert::clearTestAnswers();
    }

    QString m_book;
    QString m_downloads;
    // Catches addresses of both schemes, so the tests can count and inspect what was opened
    // through `opened`.
    UrlCatcher m_opened{{QStringLiteral("file"), QStringLiteral("https")}};
};
} // namespace

TEST_F(PreviewConnectorTest, OnlyFilesInsideTheBookThatAreNoProgramsAreReached)
{
    struct Case
    {
        const char *path;
        Refusal refusal;
    };
    // Paths are judged by where they end up, not by how they are spelled: `files/../../secret.txt`
    // climbs two levels from `files` and leaves the book, while the `..` in the second case stays
    // inside. A folder in the book counts as not found, but an empty path counts as outside.
    const Case cases[] = {
        {"files/extfiles/guide.pdf", Refusal::None},
        {"./files/extfiles/../extfiles/guide.pdf", Refusal::None},
        {"files/in.pdf", Refusal::None},
        {"files/extfiles/missing.pdf", Refusal::NotFound},
        {"files/extfiles", Refusal::NotFound},
        {"../secret.txt", Refusal::Outside},
        {"files/../../secret.txt", Refusal::Outside},
        {"files/up/secret.txt", Refusal::Outside},
        {"files/out.txt", Refusal::Outside},
        {"/etc/hostname", Refusal::Outside},
        {"", Refusal::Outside},
        {"files/extfiles/run.bin", Refusal::Executable},
        {"files/extfiles/setup.desktop", Refusal::Executable},
    };
    const PreviewFileAccess access(m_book);
    for (const Case &c : cases) {
        const PreviewFileAccess::Result result = access.resolve(QString::fromLatin1(c.path));
        EXPECT_EQ(result.refusal, c.refusal) << c.path;
        // The path must be empty exactly when there is a refusal, so a caller can't pick up a
        // usable path from a refused result.
        EXPECT_EQ(result.filePath.isEmpty(), c.refusal != Refusal::None) << c.path;
    }
}

TEST_F(PreviewConnectorTest, ShellrunOpensABookFileAndAsksAboutAnythingElse)
{
    PreviewConnector connector;
    connector.setBookFolder(m_book);
    connector.openPreviewFile(QStringLiteral("files/extfiles/guide.pdf"));
    ASSERT_EQ(m_opened.opened.size(), 1);
    // Compared in canonical form, because the scratch folder may itself be reached through a link.
    EXPECT_EQ(m_opened.opened.first().toLocalFile(), QFileInfo(m_book + QStringLiteral("/files/extfiles/guide.pdf")).canonicalFilePath());
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());

    // One answer for each of the two refused files. Even a yes must not open them, as the
    // unchanged count at the end shows.
    LogAlert::setTestAnswers({true, true});
    connector.openPreviewFile(QStringLiteral("../secret.txt"));
    connector.openPreviewFile(QStringLiteral("files/extfiles/run.bin"));
    // Both refused: each asked about, nothing more opened.
    ASSERT_EQ(LogAlert::askedAlerts().size(), 2);
    // The message carries the bare file name, without the `../` that the page asked for.
    EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("\"secret.txt\" not found!"));
    EXPECT_EQ(m_opened.opened.size(), 1);
}

TEST_F(PreviewConnectorTest, DownloadfileCopiesABookFileBesideEarlierCopies)
{
    // With `guide.pdf` and `guide(1).pdf` taken, the first free name is `guide(2).pdf`.
    ASSERT_TRUE(writeFile(m_downloads + QStringLiteral("/guide.pdf")));
    ASSERT_TRUE(writeFile(m_downloads + QStringLiteral("/guide(1).pdf")));
    PreviewConnector connector;
    connector.setBookFolder(m_book);
    connector.setDownloadsFolder(m_downloads);
    QSignalSpy copied(&connector, &PreviewConnector::downloadCopied);
    LogAlert::setTestAnswers({false});

    // The `%2E` is a percent-encoded dot, so the file is found only if the path is decoded first.
    connector.downloadPreviewFile(QStringLiteral("files/extfiles/guide%2Epdf"));

    // The copy is reported by signal, so the result can be checked only after waiting for it.
    ASSERT_TRUE(copied.wait(30000));
    EXPECT_EQ(copied.first().at(0).toString(), m_downloads + QStringLiteral("/guide(2).pdf"));
    EXPECT_TRUE(QFileInfo::exists(m_downloads + QStringLiteral("/guide(2).pdf")));
}

TEST_F(PreviewConnectorTest, DownloadfileRefusesWhatLiesOutsideAndSendsWebAddressesToTheBrowser)
{
    PreviewConnector connector;
    connector.setBookFolder(m_book);
    connector.setDownloadsFolder(m_downloads);
    // Decodes to `files/../../secret.txt`, so the check has to come after the decoding. The second
    // request leaves the book through a link instead.
    connector.downloadPreviewFile(QStringLiteral("files/%2E%2E/%2E%2E/secret.txt"));
    connector.downloadPreviewFile(QStringLiteral("files/out.txt"));
    ASSERT_EQ(LogAlert::askedAlerts().size(), 2);
    // Not even the folder may have been made, since both requests were refused.
    EXPECT_FALSE(QFileInfo::exists(m_downloads));

    // The scheme is in capitals because schemes are case-insensitive and must be recognised in
    // either spelling.
    connector.downloadPreviewFile(QStringLiteral("HTTPS://example.org/brochure.pdf"));
    ASSERT_EQ(m_opened.opened.size(), 1);
    EXPECT_EQ(m_opened.opened.first().host(), QStringLiteral("example.org"));
}

TEST(DownloadDestName, TakesTheFirstFreeNumberedName)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("downloads"));
    EXPECT_EQ(DownloadDestName::downloadDestNameFromFile(QStringLiteral("/x/a.tar.gz"), folder), folder + QStringLiteral("/a.tar.gz"));
    // The temporary QFile creates the empty file and closes it at the end of the statement. Having
    // no extension, the name takes its number at the very end.
    QFile(folder + QStringLiteral("/notes")).open(QIODevice::WriteOnly);
    EXPECT_EQ(DownloadDestName::downloadDestNameFromFile(QStringLiteral("/x/notes"), folder), folder + QStringLiteral("/notes(1)"));
}
