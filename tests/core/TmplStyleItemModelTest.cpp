/*
 * Drives TmplStyleItemModel through filling, appending, removing and resizing, and checks what its
 * roles answer. Items carry a full picture, an identifier and a name; the model hands out a
 * thumbnail fitted to the current thumbnail size beside the untouched picture.
 */
#include "core/TmplStyleItemModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
IKBTmplStyleItem itemOf(const QString &id, const QSize &size = QSize(400, 200))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return IKBTmplStyleItem(image, id, QStringLiteral("Style %1").arg(id));
}
} // namespace

TEST(TmplStyleItemModel, PassesTheModelTesterThroughEveryChange)
{
    TmplStyleItemModel model;
    // The tester listens to the model's signals, so it has to exist before the first change; in
    // Fatal mode an inconsistency aborts the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems({itemOf(QStringLiteral("a")), itemOf(QStringLiteral("b")), itemOf(QStringLiteral("c"))});
    model.appendItem(itemOf(QStringLiteral("d")));
    // Takes out "b" and "c" from the middle, leaving "a" and "d".
    EXPECT_TRUE(model.removeRows(1, 2));
    model.setThumbnailSize(QSize(32, 32));
    model.setItems({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(TmplStyleItemModel, ShowsTheNameUnderAThumbnailAndAnswersTheIdentifier)
{
    TmplStyleItemModel model;
    model.setThumbnailSize(QSize(100, 100));
    model.setItems({itemOf(QStringLiteral("Black")), itemOf(QStringLiteral("Small"), QSize(20, 10))});

    const QModelIndex first = model.index(0);
    EXPECT_EQ(first.data(Qt::DisplayRole).toString(), QStringLiteral("Style Black"));
    EXPECT_EQ(first.data(TmplStyleItemModel::ImageIDRole).toString(), QStringLiteral("Black"));
    // 400 x 200 fits the 100 x 100 box as 100 x 50; the full picture stays as it was.
    EXPECT_EQ(first.data(Qt::DecorationRole).value<QImage>().size(), QSize(100, 50));
    EXPECT_EQ(first.data(TmplStyleItemModel::ImageRole).value<QImage>().size(), QSize(400, 200));
    // Pictures smaller than the box are never blown up.
    EXPECT_EQ(model.index(1).data(Qt::DecorationRole).value<QImage>().size(), QSize(20, 10));

    // The spy starts after the model is filled, so it counts just the resize: one signal for both
    // rows together.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setThumbnailSize(QSize(40, 40));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(first.data(Qt::DecorationRole).value<QImage>().size(), QSize(40, 20));

    EXPECT_EQ(model.rowOfImageID(QStringLiteral("Small")), 1);
    EXPECT_EQ(model.rowOfImageID(QStringLiteral("missing")), -1);
}

TEST(TmplStyleItemModel, RefusesRemovalsOutsideItsRows)
{
    TmplStyleItemModel model;
    model.setItems({itemOf(QStringLiteral("a")), itemOf(QStringLiteral("b"))});
    struct Case
    {
        int row;
        int count;
    };
    // With two rows, {1, 2} starts inside but runs past the end, {2, 1} starts past it, and a
    // count of zero is refused too.
    for (const Case c : {Case{-1, 1}, Case{1, 2}, Case{2, 1}, Case{0, 0}}) {
        EXPECT_FALSE(model.removeRows(c.row, c.count)) << c.row << "," << c.count;
    }
    // The rows form a flat list, so an item has no children to remove.
    EXPECT_FALSE(model.removeRows(0, 1, model.index(0)));
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(model.removeRows(0, 1));
    EXPECT_EQ(model.item(0).imageID(), QStringLiteral("b"));
    // A row out of range answers with an item whose identifier is empty.
    EXPECT_TRUE(model.item(5).imageID().isEmpty());
}
