/*
 * Checks a list model of recent projects: the data of its rows, moving, inserting and removing
 * them, and the static helpers that shorten a path and find a cover picture. The fixture attaches
 * Qt's model tester to the model, so changes are also checked against the rules for item models
 * while a test runs. Tests of the row order use names of one letter, so that the whole list can be
 * compared as one string.
 */
#include "book/RecentProjectListModel.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QAbstractItemModelTester>
#include <QDir>

#include <gtest/gtest.h>

namespace {
// Turns "ABC" into three items named A, B and C with paths such as /books/A, which need not exist
// for the model to hold them.
QList<RecentProjectItem> itemsNamed(const QString &names)
{
    QList<RecentProjectItem> items;
    for (const QChar name : names)
        items.append(RecentProjectItem(QString(name), QStringLiteral("/books/") + name));
    return items;
}

QString namesOf(const RecentProjectListModel &model)
{
    QString names;
    for (const RecentProjectItem &item : model.items())
        names += item.name();
    return names;
}

class RecentProjectListModelTest : public ::testing::Test
{
protected:
    RecentProjectListModel model;
    // Declared after the model because it takes the model's address and has to be destroyed before
    // it. In Fatal mode the first breach of the model rules ends the whole test program.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};
} // namespace

TEST_F(RecentProjectListModelTest, RowsShowNamePathAndThePathAsTheUserReadsIt)
{
    const QString inHome = QDir::homePath() + QStringLiteral("/Books/Atlas");
    model.setItems({RecentProjectItem(QStringLiteral("Atlas"), inHome),
                    RecentProjectItem(QStringLiteral("Other"), QStringLiteral("/srv/books/other.zip"))});
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("Atlas"));
    EXPECT_EQ(model.index(0).data(RecentProjectListModel::PathRole).toString(), inHome);
    EXPECT_EQ(model.index(0).data(RecentProjectListModel::ShownPathRole).toString(), QStringLiteral("~/Books/Atlas"));
    EXPECT_EQ(model.index(1).data(RecentProjectListModel::ShownPathRole).toString(),
              QStringLiteral("/srv/books/other.zip"));
    EXPECT_TRUE(model.index(0).flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(model.index(0).flags() & Qt::ItemIsEditable);
}

TEST_F(RecentProjectListModelTest, OnlyTheHomeFolderItselfBecomesATilde)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(RecentProjectListModel::abbreviatedPath(home), QStringLiteral("~"));
    EXPECT_EQ(RecentProjectListModel::abbreviatedPath(home + QStringLiteral("/a b")), QStringLiteral("~/a b"));
    // Here the home path is followed by more of the same folder name, not by a slash, so this is a
    // neighbouring folder. A plain prefix comparison would shorten it by mistake.
    EXPECT_EQ(RecentProjectListModel::abbreviatedPath(home + QStringLiteral("x/book")), home + QStringLiteral("x/book"));
    EXPECT_EQ(RecentProjectListModel::abbreviatedPath(QStringLiteral("/tmp/book")), QStringLiteral("/tmp/book"));
}

TEST_F(RecentProjectListModelTest, RowsMoveBeforeTheDestinationAndRefuseMovesOutsideTheList)
{
    // The destination is the row in front of which the block lands, counted before the move, so 5
    // means the end of a list of five.
    struct Case
    {
        int source, count, destination;
        bool moved;
        const char *result;
    };
    // Moving B and C (source 1, count 2) to 5 gives ADEBC. Row 2 sent to 2 or 3 would stay where
    // it is, which counts as no move. Source 4 with count 2 runs past the last row, and a
    // destination of 6 lies beyond the end.
    const Case cases[] = {
        {4, 1, 0, true, "EABCD"},  {0, 1, 5, true, "BCDEA"},  {1, 2, 5, true, "ADEBC"}, {3, 2, 1, true, "ADEBC"},
        {2, 1, 2, false, "ABCDE"}, {2, 1, 3, false, "ABCDE"}, {4, 2, 0, false, "ABCDE"}, {0, 1, 6, false, "ABCDE"},
        {-1, 1, 0, false, "ABCDE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        // Filled anew for each case, because a successful move changes the order.
        model.setItems(itemsNamed(QStringLiteral("ABCDE")));
        EXPECT_EQ(model.moveRows(QModelIndex(), c.source, c.count, QModelIndex(), c.destination), c.moved);
        EXPECT_EQ(namesOf(model), QLatin1String(c.result));
    }
}

TEST_F(RecentProjectListModelTest, RowsAreInsertedAndRemovedWithinTheList)
{
    model.setItems(itemsNamed(QStringLiteral("ABC")));
    model.insertItem(0, RecentProjectItem(QStringLiteral("N"), QStringLiteral("/books/N")));
    // The list has four rows at this point, and a position beyond the end appends.
    model.insertItem(99, RecentProjectItem(QStringLiteral("Z"), QStringLiteral("/books/Z")));
    EXPECT_EQ(namesOf(model), QStringLiteral("NABCZ"));
    // Rows 1 and 2 of NABCZ are A and B.
    EXPECT_TRUE(model.removeRows(1, 2));
    EXPECT_EQ(namesOf(model), QStringLiteral("NCZ"));
    // Row 2 exists but row 3 does not, and the request is refused as a whole instead of removing
    // the part that fits.
    EXPECT_FALSE(model.removeRows(2, 2));
    EXPECT_FALSE(model.removeRows(-1, 1));
    EXPECT_EQ(namesOf(model), QStringLiteral("NCZ"));
}

TEST_F(RecentProjectListModelTest, TheCoverIsTheFirstThumbnailElseTheShotElseNothing)
{
    const QString root = TestEnvironment::makeScratchFolder(QStringLiteral("covers"));
    // The folder "both" has a thumbnail and a shot, "shot" has only the shot and "bare" has
    // neither. Book.app is laid out like a macOS bundle, with its files under Contents/Resources,
    // and book.zip is a plain file.
    ASSERT_TRUE(TestFiles::writeTree(root, {{QStringLiteral("both/files/thumb/1.jpg"), "jpg"},
                                            {QStringLiteral("both/files/shot.png"), "png"},
                                            {QStringLiteral("shot/files/shot.png"), "png"},
                                            {QStringLiteral("bare/index.html"), "<html>"},
                                            {QStringLiteral("Book.app/Contents/Resources/files/shot.png"), "png"},
                                            {QStringLiteral("book.zip"), "zip"}}));
    EXPECT_EQ(RecentProjectListModel::coverFile(root + QStringLiteral("/both")),
              root + QStringLiteral("/both/files/thumb/1.jpg"));
    EXPECT_EQ(RecentProjectListModel::coverFile(root + QStringLiteral("/shot")),
              root + QStringLiteral("/shot/files/shot.png"));
    EXPECT_EQ(RecentProjectListModel::coverFile(root + QStringLiteral("/Book.app")),
              root + QStringLiteral("/Book.app/Contents/Resources/files/shot.png"));
    // A folder without pictures, a plain file and a missing path all give an empty string, so
    // callers need to test only for that.
    EXPECT_TRUE(RecentProjectListModel::coverFile(root + QStringLiteral("/bare")).isEmpty());
    EXPECT_TRUE(RecentProjectListModel::coverFile(root + QStringLiteral("/book.zip")).isEmpty());
    EXPECT_TRUE(RecentProjectListModel::coverFile(root + QStringLiteral("/missing")).isEmpty());

    // The role has to give the same file for an item's path as the static helper does.
    model.setItems({RecentProjectItem(QStringLiteral("both"), root + QStringLiteral("/both"))});
    EXPECT_EQ(model.index(0).data(RecentProjectListModel::CoverFileRole).toString(),
              root + QStringLiteral("/both/files/thumb/1.jpg"));
}
