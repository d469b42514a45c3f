// A file written aside takes the target's place only when committed; until
// then, and whatever happens to it, the target keeps its earlier bytes.
#include "platform/StagedFile.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(StagedFile, TheTargetChangesOnlyWhenTheWholeFileIsCommitted)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("staged"));
    const QString target = folder + QStringLiteral("/book.zip");
    ASSERT_TRUE(TestFiles::write(target, "earlier"));
    {
        // Written, never committed: gone with the object.
        StagedFile staged(target);
        EXPECT_EQ(QFileInfo(staged.path()).path(), folder);
        EXPECT_TRUE(QFileInfo(staged.path()).fileName().startsWith(QLatin1Char('.')));
        EXPECT_TRUE(staged.path().endsWith(QStringLiteral(".zip")));
        ASSERT_TRUE(TestFiles::write(staged.path(), "half"));
    }
    EXPECT_EQ(TestFiles::read(target), "earlier");
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("book.zip")});
    {
        // Nothing was written: the commit fails and says why.
        StagedFile staged(target);
        QString error;
        EXPECT_FALSE(staged.commit(&error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(TestFiles::read(target), "earlier");
    StagedFile staged(target);
    ASSERT_TRUE(TestFiles::write(staged.path(), "whole"));
    EXPECT_NE(StagedFile(target).path(), staged.path());
    ASSERT_TRUE(staged.commit());
    EXPECT_EQ(TestFiles::read(target), "whole");
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("book.zip")});
}

} // namespace
