/*
 * Checks where the program keeps its data, its private temporary files and its resources. The
 * temporary folder is tried with the runtime folder set, unset and occupied by a symbolic link, by
 * changing XDG_RUNTIME_DIR for a single call. The resource lookup is tried on folder trees built
 * for the purpose, so nothing has to be installed.
 */
#include "platform/AppPaths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(AppPaths, AppFolderLiesInTheUsersDataFolderUnderTheMakersName)
{
    EXPECT_EQ(AppPaths::appFolderName(), QStringLiteral("Sorvane_Studio_"));
    EXPECT_EQ(AppPaths::userAppFolderPath(),
              TestEnvironment::homePath() + QStringLiteral("/.local/share/Tamberlo/Sorvane_Studio_"));
}

TEST(AppPaths, PrivateTempBaseIsOursAlone)
{
    const QString base = AppPaths::privateTempBase();
    ASSERT_FALSE(base.isEmpty());
    EXPECT_TRUE(base.startsWith(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"))));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(base).constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: everything for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The second call meets the folder the first one answered and must accept it again.
    EXPECT_EQ(AppPaths::privateTempBase(), base);
}

TEST(AppPaths, PrivateTempBaseRefusesASymlinkPlantedInItsPlace)
{
    const QString runtime = TestEnvironment::makeScratchFolder(QStringLiteral("runtime"));
    const QString elsewhere = TestEnvironment::makeScratchFolder(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::link(elsewhere, runtime + QStringLiteral("/sorvane")));
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString base = AppPaths::privateTempBase();
    // The variable belongs to the whole process, so it is put back before the checks, and no
    // result can leave it changed for the tests that follow.
    qputenv("XDG_RUNTIME_DIR", saved);
    EXPECT_NE(base, runtime + QStringLiteral("/sorvane"));
    EXPECT_FALSE(base.isEmpty());
}

TEST(AppPaths, ResourcesAreFoundBesideTheExecutables)
{
    EXPECT_TRUE(QFileInfo(AppPaths::resourcePath(QStringLiteral("dataFiles"))).isDir());
}

TEST(AppPaths, PrivateTempBaseFallsBackToAPerUserFolderInTheTempDir)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString base = AppPaths::privateTempBase();
    qputenv("XDG_RUNTIME_DIR", saved);
    // The user's number in the name keeps users apart in a temporary folder they share.
    EXPECT_EQ(base, QDir::tempPath() + QStringLiteral("/sorvane-") + QString::number(::getuid()));
    struct stat st {};
    // lstat does not follow links, so the mode is that of the entry itself and not of something it
    // points to.
    ASSERT_EQ(::lstat(QFile::encodeName(base).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(AppPaths, ToolsFindTheResourcesOfTheProgramTheyShipWith)
{
    struct Layout
    {
        const char *resources;
        const char *executable;
    };
    const Layout layouts[] = {
        {"bin", "bin"},                                      // the program in the build tree
        {"bin", "bin/lib"},                                  // a tool in the build tree
        {"usr/share/sorvanestudio", "usr/bin"},              // the installed program
        {"usr/share/sorvanestudio", "usr/lib/sorvanestudio"}, // an installed tool
    };
    for (const Layout &layout : layouts) {
        const QDir root(TestEnvironment::makeScratchFolder(QStringLiteral("layout")));
        const QString resources = root.filePath(QLatin1String(layout.resources));
        const QString executable = root.filePath(QLatin1String(layout.executable));
        // In the first layout both paths are the same folder; mkpath also succeeds on one that
        // exists.
        ASSERT_TRUE(QDir().mkpath(resources + QStringLiteral("/dataFiles")));
        ASSERT_TRUE(QDir().mkpath(executable));
        // The answers are compared as text, so the expected path is cleaned first. For the last
        // layout, usr/lib/sorvanestudio has to lead to usr/share/sorvanestudio.
        EXPECT_EQ(AppPaths::resourcesFolderFor(executable), QDir::cleanPath(resources)) << layout.executable;
    }
}

TEST(AppPaths, WithoutResourcesAnywhereTheExecutablesFolderIsAnswered)
{
    const QString executable = TestEnvironment::makeScratchFolder(QStringLiteral("bare")) + QStringLiteral("/lib");
    ASSERT_TRUE(QDir().mkpath(executable));
    // Nothing here holds a dataFiles folder, so the search has to end with the path it was given,
    // not with an empty one.
    EXPECT_EQ(AppPaths::resourcesFolderFor(executable), executable);
}
