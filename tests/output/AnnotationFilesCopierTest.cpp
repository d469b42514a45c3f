/*
 * Checks which of the files named by a book's annotations reach its target folder, and when a copy
 * already there is overwritten. Each test makes real files in scratch folders, hands their paths
 * over through the annotations and then looks at the target folder itself.
 */
#include "output/AnnotationFilesCopier.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/StopFlag.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(AnnotationFilesCopierTest, EachNeededRegularFileIsCopiedOnceByName)
{
    const QString sources = TestEnvironment::makeScratchFolder(QStringLiteral("media"));
    ASSERT_TRUE(TestFiles::writeTree(sources, {{QStringLiteral("clip.mp4"), "clip"}, {QStringLiteral("a/pic.png"), "pic"}}));
    QFile::link(sources + QStringLiteral("/clip.mp4"), sources + QStringLiteral("/link.mp4"));
    FlashPagesAnnotations annotations;
    // Of these six entries two survive: the repeated clip is copied once, and the link, the folder
    // and the missing file are passed over.
    annotations.setNeedFiles({sources + QStringLiteral("/clip.mp4"), sources + QStringLiteral("/a/pic.png"),
                              sources + QStringLiteral("/clip.mp4"), sources + QStringLiteral("/link.mp4"),
                              sources + QStringLiteral("/a"), sources + QStringLiteral("/gone.png")});
    const QString target = TestEnvironment::makeScratchFolder(QStringLiteral("book")) + QStringLiteral("/files/pageConfig");
    AnnotationFilesCopier::copyAnnotationFilesTo(&annotations, target, nullptr);
    // The copies lie flat: "a/pic.png" arrives as "pic.png", without its subfolder.
    EXPECT_EQ(TestFiles::tree(target), (QSet<QString>{QStringLiteral("clip.mp4"), QStringLiteral("pic.png")}));
    EXPECT_EQ(TestFiles::read(target + QStringLiteral("/pic.png")), QByteArray("pic"));

    // A stop that is set before the call leaves the folder empty.
    StopFlag stop;
    stop.set(true);
    const QString stopped = TestEnvironment::makeScratchFolder(QStringLiteral("stopped"));
    AnnotationFilesCopier::copyAnnotationFilesTo(&annotations, stopped, &stop);
    EXPECT_EQ(TestFiles::tree(stopped), QSet<QString>{});
    // Without annotations the target folder is not even created.
    AnnotationFilesCopier::copyAnnotationFilesTo(nullptr, stopped + QStringLiteral("/none"), nullptr);
    EXPECT_FALSE(QFileInfo::exists(stopped + QStringLiteral("/none")));
}

// A preview book (in a temporary folder) follows the newest file; a
// published book keeps what it has.
TEST(AnnotationFilesCopierTest, ExistingCopiesAreReplacedOnlyInAPreview)
{
    const QString sources = TestEnvironment::makeScratchFolder(QStringLiteral("media"));
    ASSERT_TRUE(TestFiles::write(sources + QStringLiteral("/clip.mp4"), "new"));
    FlashPagesAnnotations annotations;
    annotations.setNeedFiles({sources + QStringLiteral("/clip.mp4")});

    // Only the place of the target tells the two calls apart; this one is directly below the
    // system's temporary folder.
    QDir temp(QDir::tempPath());
    const QString preview = temp.filePath(QStringLiteral("annotation-preview"));
    ASSERT_TRUE(TestFiles::write(preview + QStringLiteral("/clip.mp4"), "old"));
    AnnotationFilesCopier::copyAnnotationFilesTo(&annotations, preview, nullptr);
    EXPECT_EQ(TestFiles::read(preview + QStringLiteral("/clip.mp4")), QByteArray("new"));
    // The name is fixed and the folder shared, so the preview must not stay behind for later runs.
    QDir(preview).removeRecursively();

    const QString published = TestEnvironment::makeScratchFolder(QStringLiteral("published"));
    ASSERT_TRUE(TestFiles::write(published + QStringLiteral("/clip.mp4"), "old"));
    AnnotationFilesCopier::copyAnnotationFilesTo(&annotations, published, nullptr);
    EXPECT_EQ(TestFiles::read(published + QStringLiteral("/clip.mp4")), QByteArray("old"));
}
