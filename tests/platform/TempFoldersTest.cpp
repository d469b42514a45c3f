#include "platform/AppPaths.h"
#include "platform/TempFolders.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
unsigned folderMode(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
    return st.st_mode & 0777;
}
} // namespace

TEST(TempFolders, MakesAFreshPrivateFolderUnderThePrefix)
{
    const QString base = AppPaths::privateTempBase();
    const QString first = TempFolders::makeUnique(QStringLiteral("Sorvane_Studio_"));
    const QString second = TempFolders::makeUnique(QStringLiteral("Sorvane_Studio_"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    for (const QString &folder : {first, second}) {
        EXPECT_EQ(QFileInfo(folder).absolutePath(), base + QStringLiteral("/Sorvane_Studio_"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^temp\\.[A-Za-z0-9]{6}$")).match(QFileInfo(folder).fileName()).hasMatch())
            << folder.toStdString();
        EXPECT_EQ(folderMode(folder), 0700u);
        EXPECT_TRUE(QDir(folder).isEmpty());
    }
    EXPECT_EQ(folderMode(base + QStringLiteral("/Sorvane_Studio_")), 0700u);
}

TEST(TempFolders, NestedPrefixesAreMadePrivateOnTheWay)
{
    const QString folder = TempFolders::makeUnique(QStringLiteral("Sorvane_Studio_/pageTemp"));
    ASSERT_FALSE(folder.isEmpty());
    const QString prefixFolder = AppPaths::privateTempBase() + QStringLiteral("/Sorvane_Studio_/pageTemp");
    EXPECT_EQ(QFileInfo(folder).absolutePath(), prefixFolder);
    EXPECT_EQ(folderMode(prefixFolder), 0700u);
}

TEST(TempFolders, RefusesPrefixesThatLeaveTheBase)
{
    for (const char *prefix : {"", "..", "../elsewhere", "a/../../b", "/tmp/shared", "a//b", "./a"})
        EXPECT_TRUE(TempFolders::makeUnique(QString::fromLatin1(prefix)).isEmpty()) << prefix;
}

TEST(TempFolders, RefusesAPrefixFolderReplacedByALink)
{
    const QString elsewhere = TestEnvironment::makeScratchFolder(QStringLiteral("attacker"));
    const QString planted = AppPaths::privateTempBase() + QStringLiteral("/planted");
    ASSERT_TRUE(QFile::link(elsewhere, planted));
    EXPECT_TRUE(TempFolders::makeUnique(QStringLiteral("planted")).isEmpty());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST(TempFolders, AWidenedPrefixFolderIsMadePrivateAgain)
{
    const QString prefixFolder = AppPaths::privateTempBase() + QStringLiteral("/widened");
    ASSERT_TRUE(QDir().mkpath(prefixFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(prefixFolder).constData(), 0777), 0);
    EXPECT_FALSE(TempFolders::makeUnique(QStringLiteral("widened")).isEmpty());
    EXPECT_EQ(folderMode(prefixFolder), 0700u);
}
