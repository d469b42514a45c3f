/*
 * Exercises a list model of image paths: adding batches, sorting by numbered modes, moving and
 * removing rows, and reading thumbnails in the background. The sort mode is the state that ties
 * these together, since it orders each new batch, appears in the header and changes with a header
 * click. In the tests that build a list, a model tester watches the signals and stops the run when
 * they do not fit the rows. Only the thumbnail test needs real files, as the others work on path
 * text alone.
 */
#include "pages/ImageFileList.h"

#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
QStringList pathsIn(const QString &folder, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths.append(QDir(folder).filePath(name));
    return paths;
}

QStringList namesOf(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(QFileInfo(path).fileName());
    return names;
}

QString header(const ImageFileList &list)
{
    return list.headerData(0, Qt::Horizontal).toString();
}
} // namespace

// Only the batch is sorted, not the list it joins. In mode 0 the "m" stays first, although a sort
// of everything would give a, b, m. In mode 4 the batch is sorted downwards and put above "m". The
// second "a" of the batch is dropped.
TEST(ImageFileListTest, ABatchIsAddedOnceInTheOrderOfTheModeAtTheEndOrOnTop)
{
    const QString folder = QStringLiteral("/photos");
    struct Case
    {
        int mode;
        QStringList expected;
    };
    // The list already holds "m"; the batch b, a, a arrives.
    const QList<Case> cases{
        {0, {QStringLiteral("m"), QStringLiteral("a"), QStringLiteral("b")}},
        {4, {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("m")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        ImageFileList list;
        // Created before the first change, so that it follows every insertion below.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Set before the files are added, because the mode decides both the order of a batch and
        // the end it goes to.
        list.setSortMode(c.mode);
        list.addFiles(pathsIn(folder, {QStringLiteral("m")}));
        list.addFiles(pathsIn(folder, {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("a")}));
        EXPECT_EQ(namesOf(list.files()), c.expected);
    }
}

TEST(ImageFileListTest, EachModeComparesPathsItsOwnWay)
{
    struct Case
    {
        int mode;
        QStringList given;
        QStringList expected;
    };
    // Modes 4 to 7 are modes 0 to 3 turned round: mode 7 is 4 plus 3, and gives C, b, a where mode
    // 3 gives a, b, C. In mode 1 "p10" precedes "p9" because the character 1 comes before 9.
    const QList<Case> cases{
        // Numbers in names compare by value only in the file browser's order.
        {0, {"/f/p10.png", "/f/p9.png"}, {"/f/p9.png", "/f/p10.png"}},
        {1, {"/f/p9.png", "/f/p10.png"}, {"/f/p10.png", "/f/p9.png"}},
        // Character codes put capitals first; ignoring case does not.
        {1, {"/f/b.png", "/f/A.png", "/f/a.png"}, {"/f/A.png", "/f/a.png", "/f/b.png"}},
        {3, {"/f/b.png", "/f/a.png", "/f/C.png"}, {"/f/a.png", "/f/b.png", "/f/C.png"}},
        {0, {"/f/b.png", "/f/a.png", "/f/C.png"}, {"/f/a.png", "/f/b.png", "/f/C.png"}},
        {2, {"/f/b.png", "/f/a.png"}, {"/f/a.png", "/f/b.png"}},
        // The high bit turns the order round.
        {4, {"/f/p9.png", "/f/p10.png"}, {"/f/p10.png", "/f/p9.png"}},
        {7, {"/f/a.png", "/f/C.png", "/f/b.png"}, {"/f/C.png", "/f/b.png", "/f/a.png"}},
        // A path given twice is kept once.
        {0, {"/f/a.png", "/f/a.png"}, {"/f/a.png"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.given.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(ImageFileList::sortedPaths(c.given, c.mode), c.expected);
    }
}

TEST(ImageFileListTest, TheHeaderClickSortsTheWholeListByTheNextModeAndEightClicksComeBack)
{
    ImageFileList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.addFiles({QStringLiteral("/f/p9.png"), QStringLiteral("/f/p10.png")});
    list.addFiles({QStringLiteral("/f/p1.png"), QStringLiteral("/f/p9.png")});
    // Four rows, with p9 twice: a batch is cleared of its own duplicates but not compared with the
    // rows already there.
    ASSERT_EQ(list.rowCount(), 4);
    EXPECT_EQ(header(list), QStringLiteral("File path  [Sequence = 0]"));
    // Starts after the files are added, so it counts the clicks alone.
    QSignalSpy headerChanges(&list, &QAbstractItemModel::headerDataChanged);

    list.advanceSortMode();
    EXPECT_EQ(list.sortMode(), 1);
    EXPECT_EQ(header(list), QStringLiteral("File path  [Sequence = 1]"));
    // The file that stood twice is kept once.
    EXPECT_EQ(list.files(), (QStringList{"/f/p1.png", "/f/p10.png", "/f/p9.png"}));
    // Seven more clicks go through modes 2 to 7 and back to 0, which makes eight in all and one
    // header signal for each.
    for (int click = 2; click <= 8; ++click)
        list.advanceSortMode();
    EXPECT_EQ(list.sortMode(), 0);
    EXPECT_EQ(header(list), QStringLiteral("File path  [Sequence = 0]"));
    EXPECT_EQ(list.files(), (QStringList{"/f/p1.png", "/f/p9.png", "/f/p10.png"}));
    EXPECT_EQ(headerChanges.count(), 8);
}

TEST(ImageFileListTest, RowsMoveAndGoAsTheViewsAsk)
{
    ImageFileList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.addFiles({"/f/a", "/f/b", "/f/c", "/f/d", "/f/e"});
    struct Case
    {
        int from;
        int count;
        // The row the block is put in front of, counted before the move, as Qt's moveRows defines
        // it. Moving two rows from 1 to 4 puts b and c in front of e, and 5 means the end of the
        // list.
        int to;
        bool moves;
        QStringList expected;
    };
    // Of the refused rows, the first aims into the moved block itself, the second asks for rows 4
    // and 5 of a list that ends at 4, and the third aims past the end.
    const QList<Case> cases{
        {1, 2, 4, true, {"/f/a", "/f/d", "/f/b", "/f/c", "/f/e"}},
        {3, 2, 0, true, {"/f/d", "/f/e", "/f/a", "/f/b", "/f/c"}},
        {0, 1, 5, true, {"/f/b", "/f/c", "/f/d", "/f/e", "/f/a"}},
        // Onto itself, or outside the list: refused.
        {1, 2, 2, false, {"/f/a", "/f/b", "/f/c", "/f/d", "/f/e"}},
        {4, 2, 0, false, {"/f/a", "/f/b", "/f/c", "/f/d", "/f/e"}},
        {0, 1, 6, false, {"/f/a", "/f/b", "/f/c", "/f/d", "/f/e"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.join(QLatin1Char(' ')).toStdString());
        list.clear();
        list.addFiles({"/f/a", "/f/b", "/f/c", "/f/d", "/f/e"});
        EXPECT_EQ(list.moveRows(QModelIndex(), c.from, c.count, QModelIndex(), c.to), c.moves);
        EXPECT_EQ(list.files(), c.expected);
    }
    // Relies on the last case being refused, which leaves a to e in their first order. Removing
    // three rows from row 1 then leaves a and e.
    EXPECT_TRUE(list.removeRows(1, 3));
    EXPECT_EQ(list.files(), (QStringList{"/f/a", "/f/e"}));
    // Only row 1 is left from there on, so the whole request is refused and nothing is removed.
    EXPECT_FALSE(list.removeRows(1, 2));
    EXPECT_EQ(list.data(list.index(1), ImageFileList::FilePathRole).toString(), QStringLiteral("/f/e"));
    EXPECT_EQ(list.data(list.index(1), Qt::AccessibleTextRole).toString(), QStringLiteral("e"));
}

TEST(ImageFileListTest, ThumbnailsArriveFromWorkersFittedIntoTheirBox)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("thumbnails"));
    const QString wide = QDir(folder).filePath(QStringLiteral("wide.png"));
    const QString small = QDir(folder).filePath(QStringLiteral("small.jpg"));
    const QString broken = QDir(folder).filePath(QStringLiteral("broken.png"));
    QImage wideImage(800, 200, QImage::Format_RGB32);
    wideImage.fill(Qt::red);
    ASSERT_TRUE(wideImage.save(wide));
    QImage smallImage(20, 30, QImage::Format_RGB32);
    smallImage.fill(Qt::blue);
    ASSERT_TRUE(smallImage.save(small));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    ImageFileList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.addFiles({wide, small, broken});
    // No box, no pictures.
    EXPECT_FALSE(list.data(list.index(0), Qt::DecorationRole).isValid());
    list.setThumbnailSize(QSize(40, 40));
    // Asking for a picture is what starts the reading, so the values returned here are not looked
    // at.
    for (int row = 0; row < 3; ++row)
        list.data(list.index(row), Qt::DecorationRole);
    // The wait keeps the event loop running, which a plain sleep would not do, so results from
    // other threads can be delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isReadingThumbnails(); }, 30000));

    // The row is looked up by path, because the batch was sorted when it was added and no longer
    // stands in the order given.
    const auto pictureOf = [&list](const QString &path) {
        return list.data(list.index(int(list.files().indexOf(path))), Qt::DecorationRole);
    };
    // The width limits: 800 becomes 40, and 200 shrinks by the same factor to 10.
    EXPECT_EQ(pictureOf(wide).value<QImage>().size(), QSize(40, 10));
    // Small pictures are not enlarged.
    EXPECT_EQ(pictureOf(small).value<QImage>().size(), QSize(20, 30));
    EXPECT_FALSE(pictureOf(broken).isValid());
}
