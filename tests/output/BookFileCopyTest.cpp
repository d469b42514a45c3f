/*
 * Checks that replacing a file by a copy of another is all or nothing: the target ends up with the
 * source's exact bytes or keeps its own. The tests build their files in scratch folders, call
 * BookFileCopy::replaceFile and compare contents; the first three also list the folder, so a
 * leftover working file fails them. The last one watches the target from outside while it is
 * replaced over and over.
 */
#include "output/BookFileCopy.h"

#include "support/FileLooks.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(BookFileCopy, ReplaceFilePutsTheCopyInPlaceAndLeavesNothingBeside)
{
    const QDir folder(TestEnvironment::makeScratchFolder(QStringLiteral("replace")));
    const QString source = folder.filePath(QStringLiteral("new.html"));
    const QString target = folder.filePath(QStringLiteral("index.html"));
    ASSERT_TRUE(TestFiles::write(source, "the new page"));
    // The old text has 20 bytes and the new one 12, so a copy written over it without cutting the
    // file short would leave a tail and fail the comparison.
    ASSERT_TRUE(TestFiles::write(target, "the old page, longer"));

    ASSERT_TRUE(BookFileCopy::replaceFile(source, target));
    EXPECT_EQ(TestFiles::read(target), QByteArray("the new page"));
    EXPECT_EQ(TestFiles::read(source), QByteArray("the new page"));
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), QStringList({"index.html", "new.html"}));
}

// What the copy cannot take, the target keeps.
TEST(BookFileCopy, ReplaceFileLeavesTheTargetWhenThereIsNothingToCopy)
{
    const QDir folder(TestEnvironment::makeScratchFolder(QStringLiteral("replace-refused")));
    const QString target = folder.filePath(QStringLiteral("index.html"));
    ASSERT_TRUE(TestFiles::write(target, "kept"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("a folder"))));
    // The link leads to the target itself. Following it would copy "kept" over "kept", which the
    // bytes cannot show; only the refused return value does.
    ASSERT_TRUE(QFile::link(target, folder.filePath(QStringLiteral("link.html"))));

    for (const QString &name : {QStringLiteral("missing.html"), QStringLiteral("a folder"), QStringLiteral("link.html")}) {
        EXPECT_FALSE(BookFileCopy::replaceFile(folder.filePath(name), target)) << qPrintable(name);
        EXPECT_EQ(TestFiles::read(target), QByteArray("kept")) << qPrintable(name);
    }
    // Hidden files are listed as well, so a working file with a leading dot would show up. The
    // folder is left out by QDir::Files, while the link counts as the file it leads to.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList({"index.html", "link.html"}));
}

// A file of the user's beside the target keeps its bytes, whatever its name.
TEST(BookFileCopy, ReplaceFileLeavesTheFilesBesideTheTargetAlone)
{
    const QDir folder(TestEnvironment::makeScratchFolder(QStringLiteral("replace-beside")));
    const QString source = folder.filePath(QStringLiteral("new.pdf"));
    const QString target = folder.filePath(QStringLiteral("book.pdf"));
    const QString beside = folder.filePath(QStringLiteral("book.pdf.part"));
    ASSERT_TRUE(TestFiles::write(source, "new"));
    ASSERT_TRUE(TestFiles::write(target, "old"));
    ASSERT_TRUE(TestFiles::write(beside, "the user's"));

    ASSERT_TRUE(BookFileCopy::replaceFile(source, target));
    EXPECT_EQ(TestFiles::read(target), QByteArray("new"));
    EXPECT_EQ(TestFiles::read(beside), QByteArray("the user's"));
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// The live preview's server reads the book while a new build replaces its
// files: every look must find the whole old file or the whole new one.
TEST(BookFileCopy, AReaderNeverFindsAReplacedFileMissingOrHalfWritten)
{
    const QDir folder(TestEnvironment::makeScratchFolder(QStringLiteral("replace-watched")));
    // The two versions differ in length, 262144 and 524288 bytes, so the size alone tells a look
    // which one it found; any other size is a half-written file.
    const QByteArray first(256 * 1024, 'a');
    const QByteArray second(512 * 1024, 'b');
    const QString firstSource = folder.filePath(QStringLiteral("first"));
    const QString secondSource = folder.filePath(QStringLiteral("second"));
    const QString target = folder.filePath(QStringLiteral("index.html"));
    ASSERT_TRUE(TestFiles::write(firstSource, first));
    ASSERT_TRUE(TestFiles::write(secondSource, second));
    ASSERT_TRUE(TestFiles::write(target, first));

    FileLooks looks({target});
    // Even rounds put the second version in place and odd rounds the first. Round 199 is the last
    // and odd, which is why the target must end up equal to first.
    for (int round = 0; round < 200; ++round)
        ASSERT_TRUE(BookFileCopy::replaceFile(round % 2 ? firstSource : secondSource, target));
    looks.stop();

    EXPECT_EQ(looks.missing(), 0);
    // This is a subset test: seeing just one of the two sizes passes, seeing a third does not.
    EXPECT_TRUE(QSet<qint64>({first.size(), second.size()}).contains(looks.sizesSeen())) << looks.sizesSeen().size();
    EXPECT_EQ(TestFiles::read(target), first);
}
