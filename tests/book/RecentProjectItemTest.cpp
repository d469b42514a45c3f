/*
 * Checks the list of recent projects that is kept in one file on disk: its order, how a repeated
 * path is merged and what happens to projects that no longer exist. The fixture removes that file
 * before each test, since entries would otherwise carry over from one test to the next. The
 * projects are real files in a scratch folder, because reading drops entries whose file is gone.
 */
#include "book/RecentProjectItem.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
class RecentProjectItemTest : public ::testing::Test
{
protected:
    void SetUp() override { QFile::remove(RecentProjectItem::recentProjectFilePath()); }

    // Creates the file as well as naming it, as a path that leads nowhere would not be listed.
    QString project(const QString &name)
    {
        const QString path = folder + QLatin1Char('/') + name;
        TestFiles::write(path, "book");
        return path;
    }

    static QStringList names()
    {
        QStringList result;
        for (const RecentProjectItem &item : RecentProjectItem::recentProjectList())
            result.append(item.name());
        return result;
    }

    QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("recent"));
};
} // namespace

TEST_F(RecentProjectItemTest, MissingFileStartsAnEmptyListAndWritesIt)
{
    EXPECT_TRUE(RecentProjectItem::recentProjectList().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(RecentProjectItem::recentProjectFilePath()));
}

TEST_F(RecentProjectItemTest, ReopenedProjectMovesToTheHeadKeepingItsName)
{
    const QString a = project(QStringLiteral("a.zip"));
    const QString b = project(QStringLiteral("b.zip"));
    ASSERT_TRUE(RecentProjectItem(QStringLiteral("Book A"), a).saveToFile());
    ASSERT_TRUE(RecentProjectItem(QStringLiteral("Book B"), b).saveToFile());
    EXPECT_EQ(names(), QStringList({QStringLiteral("Book B"), QStringLiteral("Book A")}));

    // The empty name does not replace the stored one. The entry for this path moves from second
    // place to the head, which leaves two entries and not three.
    ASSERT_TRUE(RecentProjectItem(QString(), a).saveToFile());
    const QList<RecentProjectItem> items = RecentProjectItem::recentProjectList();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).name(), QStringLiteral("Book A"));
    EXPECT_EQ(items.at(0).path(), a);
    EXPECT_EQ(items.at(1).path(), b);
}

TEST_F(RecentProjectItemTest, ProjectsThatWentAwayDropOut)
{
    const QString a = project(QStringLiteral("a & <b>.zip"));
    const QString gone = project(QStringLiteral("gone.zip"));
    // Quotes, ampersands and angle brackets must survive the way through the file. If the path
    // came back altered, it would no longer match the project and the entry would vanish.
    ASSERT_TRUE(RecentProjectItem(QStringLiteral("A \"quoted\" & <b>"), a).saveToFile());
    ASSERT_TRUE(RecentProjectItem(QStringLiteral("Gone"), gone).saveToFile());
    QFile::remove(gone);
    EXPECT_EQ(names(), QStringList({QStringLiteral("A \"quoted\" & <b>")}));
}

TEST_F(RecentProjectItemTest, UnreadableFileGivesAnEmptyList)
{
    ASSERT_TRUE(TestFiles::write(RecentProjectItem::recentProjectFilePath(), "\x01\x02 no xml"));
    EXPECT_TRUE(RecentProjectItem::recentProjectList().isEmpty());
}
