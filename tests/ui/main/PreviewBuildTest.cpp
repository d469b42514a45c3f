// The preview book written beside the window: partial rebuilds, merged requests.
#include "ui/main/PreviewBuild.h"

#include "book/BookSecurity.h"
#include "book/FlashTemplate.h"
#include "output/FlashBookOutput.h"
#include "pages/FlashPageSource.h"

#include "support/PictureBook.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Inode and modification time of a file: a file written again shows a change.
struct FileIdentity
{
    ino_t inode = 0;
    timespec modified = {};
    // The nanoseconds are compared as well because two builds can end within the same second,
    // where whole seconds would hide a rewrite.
    bool operator==(const FileIdentity &other) const
    {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// A failed stat is recorded as a test failure but does not stop the caller, which then gets the
// zeroed identity from `info`. Two missing files would therefore compare equal, so the recorded
// failure is what reveals them.
FileIdentity identityOf(const QString &path)
{
    struct stat info = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return {info.st_ino, info.st_mtim};
}

// Every page image of the preview book, by path.
QMap<QString, FileIdentity> pageImages(const QString &folder)
{
    // Keyed by full path, so comparing two maps shows an added or removed image as well as a
    // rewritten one.
    QMap<QString, FileIdentity> images;
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        images.insert(path, identityOf(path));
    }
    return images;
}

// Holds the book, template and protection that the tests change between builds. Each test declares
// its PreviewBuild as a local, so it is destroyed before these members, which the writers made by
// makeWriter() refer to.
class PreviewBuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running. The tests count on three
        // pages: they look for at least three images and open pages 1 to 3 by number.
        ASSERT_TRUE(fillWithPictures(m_source, 3));
        ASSERT_TRUE(m_template.loadTemplateByName(QStringLiteral("Neat")));
    }

    std::unique_ptr<FlashBookOutput> makeWriter(const QString &folder)
    {
        auto writer = std::make_unique<FlashBookOutput>(m_source, m_template, folder, QStringLiteral("index.html"));
        writer->setIsConverBasicHtml(false);
        writer->setOuputTheMobileFiles(true);
        writer->setIsHtml5Version(true);
        // The writer gets the address of the fixture's own object, so a protection changed by a
        // test is what the next build sees.
        writer->setBookSecurity(&m_security);
        return writer;
    }

    // Waits until the build and any build merged behind it have ended.
    static void waitUntilIdle(PreviewBuild &build, QSignalSpy &spy)
    {
        // One signal is not proof of the end, since a merged build may follow the first, so the
        // running state is asked again after each signal. A timeout of 60 seconds fails the
        // assertion, but that only leaves this function; the test body goes on.
        while (build.isRunning())
            ASSERT_TRUE(spy.wait(60000));
    }

    FlashPageSource m_source;
    FlashTemplate m_template;
    BookSecurity m_security;
};

// Gives an empty array for a file that can't be opened, the same as for an empty file.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page image a protected phone page's script holds, deciphered with
// `security`'s page key as the viewer does it; empty when the script is
// missing or holds no image.
QByteArray imageInPageScript(const QString &script, const BookSecurity &security)
{
    // Anchored at the start of the script: a page number, then the image as Base64 in the first
    // capture. For `svProtectedPage(2, "QUJD");` the capture is `QUJD`, which decodes to the bytes
    // `ABC`.
    static const QRegularExpression data(QStringLiteral("^svProtectedPage\\(\\d+, \"([A-Za-z0-9+/=]+)\"\\);"));
    const QRegularExpressionMatch match = data.match(QString::fromLatin1(bytesOf(script)));
    if (!match.hasMatch())
        return {};
    // Encrypting again deciphers, because RC4 combines the data with a key stream and doing so
    // twice restores the plain bytes. A failed call ends up as an empty array, like a script
    // without an image.
    return security.encryptData(QByteArray::fromBase64(match.captured(1).toLatin1())).value_or(QByteArray());
}
} // namespace

TEST_F(PreviewBuildTest, OneTemplateValueRebuildsOnceAndRewritesNoPageImage)
{
    PreviewBuild build([this](const QString &folder) { return makeWriter(folder); });
    QSignalSpy built(&build, &PreviewBuild::built);
    build.request(FlashBookOutput::AllFlags);
    waitUntilIdle(build, built);
    ASSERT_EQ(built.count(), 1);
    // Taking the entry out of the spy leaves it empty, so the count checked after the second
    // request covers that build alone.
    const QString startPage = built.takeFirst().at(0).toString();
    ASSERT_TRUE(QFileInfo::exists(startPage));
    EXPECT_TRUE(startPage.startsWith(build.previewFolder()));
    // Taken only once the build is idle; a snapshot made earlier could miss images or catch them
    // half written.
    const QMap<QString, FileIdentity> before = pageImages(build.previewFolder());
    ASSERT_GE(before.size(), 3);
    const QString pageFolder = build.previewPagePath();

    ASSERT_TRUE(m_template.setValueOfProperty(QStringLiteral("pageWidth"), QStringLiteral("900")));
    build.request(FlashBookOutput::TemplateFilesFlag);
    waitUntilIdle(build, built);

    ASSERT_EQ(built.count(), 1);
    EXPECT_EQ(built.takeFirst().at(0).toString(), startPage);
    EXPECT_EQ(build.previewPagePath(), pageFolder);
    // Equal maps mean the same paths, inodes and times, so the template change neither rewrote,
    // added nor removed a page image.
    EXPECT_EQ(pageImages(build.previewFolder()), before);
}

TEST_F(PreviewBuildTest, QuickChangesMergeIntoOneOrTwoBuilds)
{
    PreviewBuild build([this](const QString &folder) { return makeWriter(folder); });
    QSignalSpy built(&build, &PreviewBuild::built);
    // The requests follow each other without waiting. Only the first asks for the whole book; the
    // other nine ask for the template files.
    for (int n = 0; n < 10; ++n)
        build.request(n == 0 ? FlashBookOutput::AllFlags : FlashBookOutput::TemplateFilesFlag);
    waitUntilIdle(build, built);

    // Two builds are allowed because the first may already be under way when the rest arrive, and
    // those then share one more. A third would mean that requests were queued one by one.
    EXPECT_GE(built.count(), 1);
    EXPECT_LE(built.count(), 2);
    for (const QList<QVariant> &arguments : built)
        EXPECT_TRUE(QFileInfo::exists(arguments.at(0).toString()));
}

TEST_F(PreviewBuildTest, AFolderThatWentAwayIsMadeAgainWithTheWholeBook)
{
    PreviewBuild build([this](const QString &folder) { return makeWriter(folder); });
    QSignalSpy built(&build, &PreviewBuild::built);
    build.request(FlashBookOutput::AllFlags);
    waitUntilIdle(build, built);
    const QString first = build.previewFolder();
    // Removed behind the build's back, while the PreviewBuild object still lives and has a
    // finished book to its name.
    ASSERT_TRUE(QDir(first).removeRecursively());

    build.request(FlashBookOutput::TemplateFilesFlag);
    waitUntilIdle(build, built);

    // Nothing was taken from the spy, so both builds are counted here.
    ASSERT_EQ(built.count(), 2);
    EXPECT_NE(build.previewFolder(), first);
    // The request named only the template files, so images in the new folder show that the build
    // was widened to the whole book.
    EXPECT_GE(pageImages(build.previewFolder()).size(), 3);
}

TEST_F(PreviewBuildTest, TheFolderGoesWithTheBuild)
{
    // Declared outside the inner block so that the path outlives the build, whose destructor runs
    // at the closing brace.
    QString folder;
    {
        PreviewBuild build([this](const QString &f) { return makeWriter(f); });
        QSignalSpy built(&build, &PreviewBuild::built);
        build.request(FlashBookOutput::AllFlags);
        waitUntilIdle(build, built);
        folder = build.previewFolder();
        ASSERT_TRUE(QFileInfo(folder).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// The protection is a template value to the window, but the page files carry
// it: protecting the book, or giving it another page key, writes the pages
// again, while another password (which only wraps the key) does not.
TEST_F(PreviewBuildTest, AnotherProtectionOfThePagesWritesThemAgain)
{
    PreviewBuild build([this](const QString &folder) { return makeWriter(folder); });
    QSignalSpy built(&build, &PreviewBuild::built);
    build.request(FlashBookOutput::AllFlags);
    waitUntilIdle(build, built);
    // Worked out once and used after every later build, which relies on the preview folder staying
    // the same throughout.
    const QString phone = build.previewFolder() + QStringLiteral("/files/mobile/");
    ASSERT_TRUE(QFileInfo::exists(phone + QStringLiteral("2.jpg")));

    m_security.setSecurityType(BookSecurity::SinglePassword);
    m_security.setPassword(QStringLiteral("first"));
    // With page 1 excepted, pages 2 and 3 are the protected ones, and the checks below split along
    // that line.
    m_security.setPageProtectType(BookSecurity::ExceptFrontPages);
    m_security.setExceptPages(QStringLiteral("1"));
    build.request(FlashBookOutput::TemplateFilesFlag);
    waitUntilIdle(build, built);

    // File names count from 1 but the page list from 0, so `1.jpg` belongs to entry 0. The
    // excepted page must still match its source byte for byte.
    EXPECT_EQ(bytesOf(phone + QStringLiteral("1.jpg")), bytesOf(m_source.phonePages().at(0)->pageFilePath()));
    for (int page : {2, 3}) {
        EXPECT_FALSE(QFileInfo::exists(phone + QStringLiteral("%1.jpg").arg(page))) << page;
        // Nor a plain screen copy: it too travels as a script.
        EXPECT_FALSE(QFileInfo::exists(phone + QStringLiteral("screen/%1.jpg").arg(page))) << page;
        EXPECT_TRUE(QFileInfo::exists(phone + QStringLiteral("screen/%1.js").arg(page))) << page;
        EXPECT_EQ(imageInPageScript(phone + QStringLiteral("%1.js").arg(page), m_security),
                  bytesOf(m_source.phonePages().at(page - 1)->pageFilePath()))
            << page;
    }
    // Page 3's script as first protected, kept to tell whether the password change below writes it
    // again.
    const FileIdentity script = identityOf(phone + QStringLiteral("3.js"));

    m_security.setPassword(QStringLiteral("second"));
    build.request(FlashBookOutput::TemplateFilesFlag);
    waitUntilIdle(build, built);
    EXPECT_EQ(identityOf(phone + QStringLiteral("3.js")), script);

    const QString oldKey = m_security.rc4String();
    ASSERT_TRUE(m_security.generateRC4String());
    // Without a key that really differs, the check after the rebuild would pass even if the old
    // script had been left in place.
    ASSERT_NE(m_security.rc4String(), oldKey);
    build.request(FlashBookOutput::TemplateFilesFlag);
    waitUntilIdle(build, built);
    // Deciphered with the new key, so a script still enciphered with the old one would give other
    // bytes and fail.
    EXPECT_EQ(imageInPageScript(phone + QStringLiteral("3.js"), m_security),
              bytesOf(m_source.phonePages().at(2)->pageFilePath()));

    // The way back: the plain image has to return and the script has to go, or the folder would
    // hold both forms of the page.
    m_security.setSecurityType(BookSecurity::NoSecurity);
    build.request(FlashBookOutput::TemplateFilesFlag);
    waitUntilIdle(build, built);
    EXPECT_EQ(bytesOf(phone + QStringLiteral("3.jpg")), bytesOf(m_source.phonePages().at(2)->pageFilePath()));
    EXPECT_FALSE(QFileInfo::exists(phone + QStringLiteral("3.js")));
}
