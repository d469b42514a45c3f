/*
 * Opens real converted books with ProjectOpener in each accepted form and checks that damaged,
 * foreign or crafted input is refused with a fitting message. ConvertedForms converts the sample
 * manual once, and the fixture hands the results to every test or skips it when there is no
 * manual. Accepted projects are compared with the converted folder page by page. After most runs
 * the tests also check that no unpacking folder remains in the private temporary area.
 */
#include "core/AppUtility.h"
#include "output/BookProject.h"
#include "output/ProjectOpener.h"
#include "pages/FlashPageSourceImg.h"
#include "platform/AppPaths.h"
#include "platform/ZipArchive.h"
#include "support/AnsweringPrompt.h"
#include "support/ConvertedBook.h"
#include "support/CraftedZip.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <gtest/gtest.h>

namespace {
// An unreadable file gives "<missing>" rather than empty bytes, so it cannot be mistaken for an
// empty file.
QByteArray projectOpenerBytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// One book of three pages written by the convert command, as a folder, a zip
// and a sealed package, shared by the tests of this program.
struct ConvertedForms
{
    QString folder;
    QString zip;
    QString sdapp;
    QString log;

    static const ConvertedForms &get()
    {
        // A function-local static is initialised once, on the first call, so the three slow
        // conversions are shared by all tests of the process.
        static const ConvertedForms forms = [] {
            ConvertedForms made;
            // Without the manual the strings stay empty, and SetUp skips the test before it looks
            // at them.
            if (ConvertedBook::manualPath().isEmpty())
                return made;
            const QStringList range = {QStringLiteral("--range"), QStringLiteral("1-3")};
            const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("converted"));
            // The conversion result is the path of the start page, so its parent is the book
            // folder. The zip and the sealed package are kept as file paths. All three conversions
            // receive the same log, which SetUp prints if one of them produced nothing.
            made.folder = QFileInfo(ConvertedBook::convert(out + QStringLiteral("/folder"), range, &made.log)).path();
            made.zip = ConvertedBook::convert(out + QStringLiteral("/zip"), range + QStringList{QStringLiteral("--kind"), QStringLiteral("zip")}, &made.log);
            made.sdapp = ConvertedBook::convert(out + QStringLiteral("/sdapp"), range + QStringList{QStringLiteral("--kind"), QStringLiteral("sdapp")}, &made.log);
            return made;
        }();
        return forms;
    }
};

class ProjectOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip has to come before the assertion, since a missing manual also leaves every form
        // empty and would otherwise be reported as a failure.
        if (ConvertedBook::manualPath().isEmpty())
            GTEST_SKIP() << "the sample manual is not installed";
        ASSERT_FALSE(forms.folder.isEmpty() || forms.zip.isEmpty() || forms.sdapp.isEmpty()) << qPrintable(forms.log);
    }

    // The project shows the pages of the converted book.
    void expectConvertedPages(const BookProject &project)
    {
        const FlashPageSourceImg *pages = project.flashPageSource();
        ASSERT_NE(pages, nullptr);
        // The size is asserted before the loop indexes the list. An ASSERT leaves only this
        // helper, so the calling test goes on after a failure here.
        ASSERT_EQ(pages->pages().size(), 3);
        // The list counts from 0 and the files from 1: n = 1 compares pages()[0] with
        // files/page/1.jpg.
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(projectOpenerBytesOf(pages->pages()[n - 1]->pageFilePath()),
                      projectOpenerBytesOf(forms.folder + QStringLiteral("/files/page/%1.jpg").arg(n)));
    }

    // Lists what is still present where archives are unpacked. A base folder that does not exist
    // gives an empty list too, which also means that nothing was left.
    static QStringList workFoldersLeft()
    {
        return QDir(AppPaths::privateTempBase() + QStringLiteral("/output/zipPrj")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // Member initialisers run before SetUp, so the first test to be constructed triggers the
    // conversion.
    const ConvertedForms &forms = ConvertedForms::get();
    QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("opener"));
};
} // namespace

TEST_F(ProjectOpenerTest, OpensEveryKindOfProject)
{
    // Imitates an application bundle: the book lies in Contents/Resources, while the path opened
    // below is the .app folder itself.
    const QString bundle = scratch + QStringLiteral("/Book.app/Contents/Resources");
    ASSERT_TRUE(QDir().mkpath(bundle));
    AppUtility::copyFromPath(forms.folder, bundle, true);
    // A zip whose book lies in a folder, beside a decoy without a configuration.
    const QString nestedSource = scratch + QStringLiteral("/nested");
    // The decoy has a "files" folder too, so that alone must not be enough to be taken for the
    // book.
    ASSERT_TRUE(TestFiles::write(nestedSource + QStringLiteral("/a decoy/files/readme.txt"), "not a book"));
    AppUtility::copyFromPath(forms.folder, nestedSource + QStringLiteral("/My Book"), true);
    const QString nestedZip = scratch + QStringLiteral("/nested.zip");
    ASSERT_TRUE(ZipArchive::zipFolder(nestedSource, nestedZip, ZipArchive::FolderContent::Everything));

    // The six paths cover a folder, its start page, a bundle, a zip with the book at its root, a
    // zip with the book one folder down, and a sealed package. The same three pages are expected
    // from each.
    const QStringList paths = {forms.folder, forms.folder + QStringLiteral("/index.html"),
                               scratch + QStringLiteral("/Book.app"), forms.zip, nestedZip, forms.sdapp};
    for (const QString &path : paths) {
        SCOPED_TRACE(qPrintable(path));
        // The opener and the project both end with each pass, and the project goes first because
        // it is declared later. That is why the check for leftover work folders can follow the
        // loop.
        ProjectOpener opener;
        const std::unique_ptr<BookProject> project = opener.openProjectAtPath(path);
        ASSERT_NE(project, nullptr) << qPrintable(opener.errorString());
        expectConvertedPages(*project);
    }
    EXPECT_TRUE(workFoldersLeft().isEmpty()) << qPrintable(workFoldersLeft().join(' '));
}

TEST_F(ProjectOpenerTest, WhatIsNoProjectIsRefusedWithTheReason)
{
    // This folder has "files" but no configuration in it, while the next one has a start page but
    // no "files". The two are refused at different steps and must give different reasons.
    ASSERT_TRUE(TestFiles::write(scratch + QStringLiteral("/empty folder/files/readme.txt"), "x"));
    ASSERT_TRUE(TestFiles::write(scratch + QStringLiteral("/no files/index.html"), "<html/>"));
    ASSERT_TRUE(TestFiles::write(scratch + QStringLiteral("/paper.pdf"), "%PDF-1.4"));
    ASSERT_TRUE(ZipArchive::writeEntries({{QStringLiteral("notes/readme.txt"), "x"}}, scratch + QStringLiteral("/notes.zip")));
    const QString sealedCopy = scratch + QStringLiteral("/copy.sdapp");
    ASSERT_TRUE(QFile::copy(forms.sdapp, sealedCopy));
    // Each reason is a fragment of the message, matched with contains, so the surrounding wording
    // may change without breaking the test.
    const struct
    {
        QString path;
        QString password;
        QString reason;
    } cases[] = {
        {scratch + QStringLiteral("/missing"), {}, QStringLiteral("There is nothing at")},
        {scratch + QStringLiteral("/paper.pdf"), {}, QStringLiteral("\"paper.pdf\" is not a book project")},
        {scratch + QStringLiteral("/no files"), {}, QStringLiteral("there is no \"files\" folder")},
        {scratch + QStringLiteral("/empty folder"), {}, QStringLiteral("holds no book configuration")},
        {scratch + QStringLiteral("/notes.zip"), {}, QStringLiteral("there is no \"files\" folder")},
        {sealedCopy, QStringLiteral("not the key"), QStringLiteral("the password is wrong or the package is damaged")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        ProjectOpener opener;
        // The password is empty for all but the sealed package, which gets a wrong one.
        opener.setSdappPassword(c.password);
        EXPECT_EQ(opener.openProjectAtPath(c.path), nullptr);
        EXPECT_TRUE(opener.errorString().contains(c.reason)) << qPrintable(opener.errorString());
    }
    EXPECT_TRUE(workFoldersLeft().isEmpty());
}

TEST_F(ProjectOpenerTest, HostileArchivesAreRefusedWholeAndWriteNothingOutside)
{
    // A real book inside every archive, with one hostile entry added.
    QList<CraftedZip::RawEntry> book;
    // The iterator returns files only, so the archives hold no separate entries for folders.
    QDirIterator it(forms.folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Entry names are relative to the book folder, which puts "files" at the root of the
        // archive.
        book.append({QDir(forms.folder).relativeFilePath(path).toUtf8(), projectOpenerBytesOf(path)});
    }
    // A random name makes sure that a later search can only find something written by this run.
    const QString marker = QStringLiteral("escaped-") + QUuid::createUuid().toString(QUuid::Id128);
    const QString absoluteTarget = QDir::tempPath() + QLatin1Char('/') + marker;
    // Each entry breaks a different rule, and the reason tells which rule stopped it. The link and
    // the device are marked by the file type bits in their mode, and the link's data is the path
    // it points to. The two names that leave the destination share one reason, whether they climb
    // with ".." or start at the root.
    const struct
    {
        const char *name;
        CraftedZip::RawEntry entry;
        QString reason;
    } cases[] = {
        {"parent folder", {"../../" + marker.toUtf8(), "out"}, QStringLiteral("name leaves the destination")},
        {"absolute name", {absoluteTarget.toUtf8(), "out"}, QStringLiteral("name leaves the destination")},
        {"link", {"files/page/4.jpg", "/etc/passwd", S_IFLNK | 0777}, QStringLiteral("links only to a file of the same archive")},
        {"device", {"files/null", "", S_IFCHR | 0666}, QStringLiteral("special files are not unpacked")},
        {"bomb", {"files/zeros.bin", QByteArray(3 * 1024 * 1024, '\0')}, QStringLiteral("more than the")},
    };
    ExtractLimits limits;
    // Set high so that the number of entries is not what causes a refusal.
    limits.maxEntries = 10000;
    // Room for the book and a megabyte more: the bomb declares more than that,
    // and is refused before a byte of it is written.
    limits.maxInflatedBytes = 1024 * 1024;
    // Adding the book's own size leaves 1 MiB to spare. The 3 MiB of zeros exceed that by 2 MiB,
    // while the small entries fit and must be refused for their own reasons.
    for (const CraftedZip::RawEntry &entry : book)
        limits.maxInflatedBytes += entry.data.size();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The archive is named after the case, for example "link.zip", and the message is expected
        // to contain that file name.
        const QString archive = CraftedZip::write(scratch + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".zip"),
                                                  book + QList<CraftedZip::RawEntry>{c.entry});
        ProjectOpener opener;
        opener.setExtractLimits(limits);
        EXPECT_EQ(opener.openProjectAtPath(archive), nullptr);
        EXPECT_TRUE(opener.errorString().contains(c.reason)) << qPrintable(opener.errorString());
        EXPECT_TRUE(opener.errorString().contains(QFileInfo(archive).fileName())) << qPrintable(opener.errorString());
    }
    EXPECT_FALSE(QFileInfo::exists(absoluteTarget));
    // How far "../../" climbs depends on where the archive is unpacked, so the whole home and
    // temporary trees are searched. Hidden and system entries are included so that a dot folder or
    // a broken link is not overlooked.
    QDirIterator anywhere(TestEnvironment::homePath(), {marker}, QDir::AllEntries | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
    // The text after << is evaluated only when the check fails, so next() is called only when
    // there is an entry to name.
    EXPECT_FALSE(anywhere.hasNext()) << qPrintable(anywhere.next());
    QDirIterator inTemp(QDir::tempPath(), {marker}, QDir::AllEntries | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
    EXPECT_FALSE(inTemp.hasNext());
    EXPECT_TRUE(workFoldersLeft().isEmpty());

    // The same book without the hostile entry opens.
    ProjectOpener opener;
    // The same limits as above show that the added entries caused the refusals, not the book or
    // the limits.
    opener.setExtractLimits(limits);
    const auto project = opener.openProjectAtPath(CraftedZip::write(scratch + QStringLiteral("/plain.zip"), book));
    ASSERT_NE(project, nullptr) << qPrintable(opener.errorString());
    expectConvertedPages(*project);
}

TEST_F(ProjectOpenerTest, AnEntryNoBookFileInflatesToIsRefusedBeforeAnythingIsUnpacked)
{
    // A real book, and beside its pages 32 MiB of zeros that deflate packs about a thousand times.
    QList<CraftedZip::RawEntry> book;
    QDirIterator it(forms.folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        book.append({QDir(forms.folder).relativeFilePath(path).toUtf8(), projectOpenerBytesOf(path)});
    }
    // 32 << 20 is 33554432 bytes. At roughly a thousand to one they pack to about 32 KiB, far
    // beyond the 200 times named in the expected message.
    const QString archive = CraftedZip::write(scratch + QStringLiteral("/padded.zip"),
                                              book + QList<CraftedZip::RawEntry>{{"files/zeros.bin", QByteArray(32 << 20, '\0')}});
    // No limits are set here, so the opener's own defaults have to refuse the archive.
    ProjectOpener opener;
    EXPECT_EQ(opener.openProjectAtPath(archive), nullptr);
    // The message must name both the archive and the entry, so that a user can tell which file is
    // at fault.
    EXPECT_TRUE(opener.errorString().contains(QStringLiteral("\"padded.zip\" was not unpacked: files/zeros.bin:")))
        << qPrintable(opener.errorString());
    EXPECT_TRUE(opener.errorString().contains(QStringLiteral("more than 200 times its packed size")))
        << qPrintable(opener.errorString());
    // Refused on what the archive declares, and nothing is left behind.
    EXPECT_TRUE(workFoldersLeft().isEmpty());
}

TEST_F(ProjectOpenerTest, BookFolderInArchiveIsTheShallowestBook)
{
    // Either book.bin or config.xml inside "files" marks a book. "a/deep/er" lies three levels
    // down, "b" and "c" one level, and "d" has no configuration. Of the two at equal depth, "b" is
    // expected.
    ASSERT_TRUE(TestFiles::writeTree(scratch, {
        {"a/deep/er/files/book.bin", "x"}, {"b/files/config.xml", "x"}, {"c/files/book.bin", "x"}, {"d/files/readme", "x"},
    }));
    EXPECT_EQ(ProjectOpener::bookFolderInArchive(scratch), scratch + QStringLiteral("/b"));
    const QString none = TestEnvironment::makeScratchFolder(QStringLiteral("none"));
    ASSERT_TRUE(TestFiles::write(none + QStringLiteral("/files/readme"), "x"));
    // With no book anywhere, the folder that was passed in comes back unchanged instead of an
    // empty path.
    EXPECT_EQ(ProjectOpener::bookFolderInArchive(none), none);
}
