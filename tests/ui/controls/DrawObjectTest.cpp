#include "ui/controls/DrawObject.h"

#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {
QImage blank(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Edges of antialiased strokes blend a little even where the stroke covers
// the whole pixel.
::testing::AssertionResult near(const QColor &actual, const QColor &expected)
{
    const int worst = std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                                std::abs(actual.blue() - expected.blue()),
                                std::abs(actual.alpha() - expected.alpha())});
    if (worst <= 16)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << qPrintable(actual.name(QColor::HexArgb));
}

bool isTransparent(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 0;
}

QSet<std::pair<qreal, qreal>> elementPoints(const QPainterPath &path)
{
    QSet<std::pair<qreal, qreal>> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points.insert({path.elementAt(i).x, path.elementAt(i).y});
    return points;
}
} // namespace

TEST(DrawObject, SuccessIconIsAGreenDiscWithAWhiteTick)
{
    const QImage icon = DrawObject::drawSuccessIcon();
    ASSERT_EQ(icon.size(), QSize(16, 16));
    const QColor disc = icon.pixelColor(8, 5);
    EXPECT_EQ(disc, QColor(0, 255, 0));
    // (10, 7) lies on the tick's long arm, which rises to the upper right.
    const QColor tick = icon.pixelColor(10, 7);
    EXPECT_GT(tick.red(), 180);
    EXPECT_GT(tick.blue(), 180);
    EXPECT_EQ(tick.alpha(), 255);
    // The short arm runs down to the tick's corner near the bottom.
    EXPECT_GT(icon.pixelColor(6, 11).red(), 180);
    EXPECT_EQ(icon.pixelColor(10, 11), QColor(0, 255, 0));
    for (const QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
        EXPECT_TRUE(isTransparent(icon, corner.x(), corner.y())) << corner.x() << "," << corner.y();
}

TEST(DrawObject, FailedIconIsAWhiteDiscWithARedExclamationMark)
{
    const QImage icon = DrawObject::drawFailedIcon();
    ASSERT_EQ(icon.size(), QSize(16, 16));
    const QColor red(255, 0, 0);
    const QColor white(255, 255, 255);
    // The bar from y 3 down to 11 and the dot at 12 and 13 (designed with the
    // origin at the bottom: the bar from 13 down to 5 and the dot at 2 to 4).
    EXPECT_TRUE(near(icon.pixelColor(7, 6), red));
    EXPECT_TRUE(near(icon.pixelColor(7, 9), red));
    EXPECT_EQ(icon.pixelColor(7, 12), red);
    EXPECT_EQ(icon.pixelColor(8, 13), red);
    EXPECT_EQ(icon.pixelColor(7, 11), white);
    EXPECT_EQ(icon.pixelColor(7, 2), white);
    EXPECT_EQ(icon.pixelColor(4, 8), white);
    EXPECT_EQ(icon.pixelColor(11, 8), white);
    EXPECT_TRUE(isTransparent(icon, 0, 0));
    EXPECT_TRUE(isTransparent(icon, 15, 15));
}

TEST(DrawObject, StrokedCirclesRunInsideTheirRadiusAndTurnCounterClockwise)
{
    QImage ring = blank(40);
    {
        QPainter painter(&ring);
        DrawObject::strokeDrawCircleWithCenter(painter, QPointF(20, 20), 12, 0, 360, 2, Qt::blue);
    }
    // Radius 12 with a 2 wide line: the line runs on radius 10, from 9 to 11.
    EXPECT_TRUE(near(ring.pixelColor(30, 20), QColor(Qt::blue)));
    EXPECT_TRUE(isTransparent(ring, 31, 20));
    EXPECT_TRUE(isTransparent(ring, 20, 20));

    QImage upperHalf = blank(40);
    {
        QPainter painter(&upperHalf);
        DrawObject::strokeDrawCircleWithCenter(painter, QPointF(20, 20), 12, 0, 180, 2, Qt::blue);
    }
    // From three o'clock through twelve to nine o'clock.
    EXPECT_TRUE(near(upperHalf.pixelColor(20, 10), QColor(Qt::blue)));
    EXPECT_TRUE(isTransparent(upperHalf, 20, 29));
}

TEST(DrawObject, FilledArcsAreClosedByTheirChord)
{
    QImage quarter = blank(40);
    {
        QPainter painter(&quarter);
        DrawObject::fillDrawCircleWithCenter(painter, QPointF(20, 20), 12, 0, 90, Qt::red);
    }
    // The upper right quarter, cut by the chord from three to twelve o'clock.
    EXPECT_EQ(quarter.pixelColor(27, 12), QColor(Qt::red));
    EXPECT_TRUE(isTransparent(quarter, 27, 27));
    EXPECT_TRUE(isTransparent(quarter, 12, 12));
    EXPECT_TRUE(isTransparent(quarter, 21, 19)); // the centre lies behind the chord

    QImage disc = blank(40);
    {
        QPainter painter(&disc);
        DrawObject::fillDrawCircleWithCenter(painter, QPointF(20, 20), 12, 0, 360, Qt::red);
    }
    EXPECT_EQ(disc.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(disc.pixelColor(12, 27), QColor(Qt::red));
}

TEST(DrawObject, SignsAndBookAreUprightInTheirRectangle)
{
    // The tick, designed bottom-up as (0, 45), (45, 0), (100, 90) in a
    // 100-high box, stands at y = 100 - v.
    const QPolygonF tick = DrawObject::confirmSignPoints(QRectF(10, 20, 100, 100));
    EXPECT_EQ(tick, QPolygonF({QPointF(10, 75), QPointF(55, 120), QPointF(110, 30)}));

    const QPainterPath cross = DrawObject::errorSignPath(QRectF(0, 0, 10, 20));
    EXPECT_EQ(cross.boundingRect(), QRectF(0, 0, 10, 20));

    // On the 16 x 16 grid over a 160 square each step is 10, rows counted
    // upwards: grid (i, j) is at (10 i, 160 - 10 j).
    const QPainterPath book = DrawObject::bookOutlinePath(QRectF(0, 0, 160, 160));
    EXPECT_EQ(book.boundingRect(), QRectF(10, 20, 130, 130));
    const auto points = elementPoints(book);
    const std::pair<qreal, qreal> expected[] = {
        {140, 30},  // (14, 13): the cut corner at the top right
        {130, 20},  // (13, 14)
        {140, 70},  // (14, 9): the fold
        {90, 20},   // (9, 14)
        {50, 80},   // (5, 8): the label
        {110, 70},  // (11, 9)
        {90, 120},  // (9, 4): the marks near the bottom
        {120, 120}, // (12, 4)
    };
    for (const auto &point : expected)
        EXPECT_TRUE(points.contains(point)) << point.first << "," << point.second;
}
