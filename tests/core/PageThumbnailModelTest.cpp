#include "core/PageThumbnailModel.h"

#include "support/TestEnvironment.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
QString makeImage(const QString &folder, const QString &name, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = folder + QLatin1Char('/') + name;
    image.save(path);
    return path;
}
} // namespace

TEST(PageThumbnailModel, ListsThePagesInOrderAndPassesTheModelTester)
{
    const QString folder = TestEnvironment::makeScratchFolder();
    PageThumbnailModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList files{makeImage(folder, QStringLiteral("a.jpg"), {60, 80}),
                            makeImage(folder, QStringLiteral("b.png"), {80, 60})};
    model.setPageFiles(files);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(model.index(1).data().toString(), QStringLiteral("2"));
    EXPECT_EQ(model.index(1).data(Qt::ToolTipRole).toString(), QStringLiteral("Page 2"));
    EXPECT_EQ(model.index(1).data(PageThumbnailModel::PageFileRole).toString(), files.at(1));
    EXPECT_FALSE(model.index(0).flags() & Qt::ItemIsEditable);
    model.setPageFiles({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(PageThumbnailModel, PicturesFitTheBoxWithoutGrowing)
{
    const QString folder = TestEnvironment::makeScratchFolder();
    PageThumbnailModel model;
    model.setThumbnailSize({100, 100});
    model.setPageFiles({makeImage(folder, QStringLiteral("tall.jpg"), {400, 800}),
                        makeImage(folder, QStringLiteral("small.png"), {30, 20}),
                        folder + QStringLiteral("/missing.jpg")});
    EXPECT_EQ(model.index(0).data(Qt::DecorationRole).value<QImage>().size(), QSize(50, 100));
    EXPECT_EQ(model.index(1).data(Qt::DecorationRole).value<QImage>().size(), QSize(30, 20));
    // A page whose file cannot be read shows no picture, and the others still do.
    EXPECT_TRUE(model.index(2).data(Qt::DecorationRole).value<QImage>().isNull());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setThumbnailSize({200, 200});
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(model.index(0).data(Qt::DecorationRole).value<QImage>().size(), QSize(100, 200));
}
