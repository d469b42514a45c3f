/*
 * Checks what copying a scene leaves in a book's scene folder. The first test copies a scene's
 * Resources over a stale file and then repeats the copy with a stop flag already set. The second
 * passes no scene at all and compares a preview folder with a published one.
 */
#include "output/SceneFilesCopier.h"
#include "pages/StopFlag.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(SceneFilesCopierTest, TheChosenScenesResourcesAreCopiedByRelativePath)
{
    // A picture-only scene: no movie, its pictures must still reach the book.
    const QString scene = TestEnvironment::makeScratchFolder(QStringLiteral("Garden"));
    ASSERT_TRUE(TestFiles::writeTree(scene, {{QStringLiteral("Meta.xml"), "<Meta/>"},
                                             {QStringLiteral("shot.jpg"), "shot"},
                                             {QStringLiteral("Resources/back.png"), "back"},
                                             {QStringLiteral("Resources/front/leaf.png"), "leaf"}}));
    // The link sits inside Resources but points at a file outside it. The exact tree expected
    // below has no link.xml, so links must be left out.
    QFile::link(scene + QStringLiteral("/Meta.xml"), scene + QStringLiteral("/Resources/link.xml"));
    const QString target = TestEnvironment::makeScratchFolder(QStringLiteral("book")) + QStringLiteral("/files/scenes");
    // A plain QFile::copy refuses an existing target, so the copier must replace this file for
    // "back" to be read later.
    ASSERT_TRUE(TestFiles::write(target + QStringLiteral("/back.png"), "stale"));
    EXPECT_TRUE(SceneFilesCopier::copySceneFiles(scene, target, nullptr));
    // Paths are relative to Resources, and Meta.xml and shot.jpg from the scene's root must not
    // arrive.
    EXPECT_EQ(TestFiles::tree(target), (QSet<QString>{QStringLiteral("back.png"), QStringLiteral("front/"),
                                                      QStringLiteral("front/leaf.png")}));
    EXPECT_EQ(TestFiles::read(target + QStringLiteral("/back.png")), QByteArray("back"));

    StopFlag stop;
    stop.set(true);
    const QString stopped = TestEnvironment::makeScratchFolder(QStringLiteral("stopped")) + QStringLiteral("/scenes");
    EXPECT_FALSE(SceneFilesCopier::copySceneFiles(scene, stopped, &stop));
    EXPECT_EQ(TestFiles::tree(stopped), QSet<QString>{});
}

TEST(SceneFilesCopierTest, WithoutASceneOnlyAPreviewLosesItsSceneFolder)
{
    // This folder lies directly under the system's temporary folder instead of coming from
    // makeScratchFolder, so the test removes its parent itself.
    const QString preview = QDir(QDir::tempPath()).filePath(QStringLiteral("scene-preview/files/scenes"));
    ASSERT_TRUE(TestFiles::write(preview + QStringLiteral("/old.png"), "old"));
    EXPECT_TRUE(SceneFilesCopier::copySceneFiles(QString(), preview, nullptr));
    EXPECT_FALSE(QFileInfo::exists(preview));
    QDir(QDir(QDir::tempPath()).filePath(QStringLiteral("scene-preview"))).removeRecursively();

    // The same call also succeeds here, but old.png must survive: an empty scene path is no order
    // to clear a published book.
    const QString published = TestEnvironment::makeScratchFolder(QStringLiteral("published")) + QStringLiteral("/scenes");
    ASSERT_TRUE(TestFiles::write(published + QStringLiteral("/old.png"), "old"));
    EXPECT_TRUE(SceneFilesCopier::copySceneFiles(QString(), published, nullptr));
    EXPECT_TRUE(QFileInfo::exists(published + QStringLiteral("/old.png")));
}
