/*
 * Checks a line that fades out at its ends, first as the gradient stops computed for a fade share,
 * then as painted pixels. The painting tests set up and resize a widget, then pass it to render(),
 * which paints it off screen into a transparent image. The resize must come first, because the
 * image takes its size from the widget.
 */
#include "ui/controls/DrawSingleLine.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
const QColor kInk(20, 60, 200);

QColor clearOf(QColor c)
{
    // Only alpha changes, so a fade's end keeps the ink's red, green and blue; Qt::transparent is
    // black and would not compare equal.
    c.setAlphaF(0);
    return c;
}

QImage render(DrawSingleLine &line, const QRegion &region = QRegion())
{
    QImage image(line.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Empty flags leave out the window background, which would otherwise fill the faded ends and
    // spoil the alpha checks.
    line.render(&image, QPoint(), region.isEmpty() ? QRegion(line.rect()) : region, QWidget::RenderFlags());
    return image;
}
} // namespace

TEST(DrawSingleLine, GradientStopsFollowTheFadeShare)
{
    const QColor c = kInk;
    const QColor clear = clearOf(c);
    struct Case
    {
        const char *name;
        qreal percent;
        QGradientStops stops;
    };
    const Case cases[] = {
        {"default share: solid from 0.1 to 0.9", 0.1, {{0, clear}, {0.1, c}, {0.9, c}, {1, clear}}},
        {"half: fades from the middle", 0.5, {{0, clear}, {0.5, c}, {1, clear}}},
        {"more than half: as half", 0.8, {{0, clear}, {0.5, c}, {1, clear}}},
        {"zero: solid end to end", 0, {{0, c}, {1, c}}},
        {"negative: as zero", -0.3, {{0, c}, {1, c}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QGradientStops stops = DrawSingleLine::gradientStops(k.percent, c);
        ASSERT_EQ(stops.size(), k.stops.size());
        for (qsizetype i = 0; i < stops.size(); ++i) {
            EXPECT_NEAR(stops.at(i).first, k.stops.at(i).first, 1e-9) << i;
            EXPECT_EQ(stops.at(i).second, k.stops.at(i).second) << i;
        }
    }
}

TEST(DrawSingleLine, StartsWithTheDocumentedValuesAndDrawsGreyWithoutAColour)
{
    DrawSingleLine line;
    EXPECT_EQ(line.position(), 0);
    EXPECT_FLOAT_EQ(line.percent(), 0.1f);
    EXPECT_FALSE(line.backgroundColor().isValid());
    EXPECT_EQ(line.focusPolicy(), Qt::NoFocus);
    line.resize(100, 2);
    const QColor middle = render(line).pixelColor(50, 0);
    EXPECT_EQ(middle, QColor(128, 128, 128));
}

TEST(DrawSingleLine, HorizontalLineIsSolidInsideTheFadesAndClearAtTheEnds)
{
    DrawSingleLine line;
    line.setBackgroundColor(kInk);
    line.resize(200, 3);
    const QImage image = render(line);
    // 10 % of 200 at each end fades.
    for (int x : {22, 100, 177})
        EXPECT_EQ(image.pixelColor(x, 1), kInk) << x;
    // The fade is 20 pixels long and pixel 0 has its centre at 0.5, so its alpha is about 255 /
    // 40, or 6.
    EXPECT_LT(image.pixelColor(0, 1).alpha(), 10);
    EXPECT_LT(image.pixelColor(199, 1).alpha(), 10);
    EXPECT_LT(image.pixelColor(10, 1).alpha(), image.pixelColor(18, 1).alpha());
}

TEST(DrawSingleLine, VerticalLineRunsAlongTheHeight)
{
    DrawSingleLine line;
    line.setBackgroundColor(kInk);
    line.setPosition(1);
    line.setPercent(0.5f);
    line.resize(3, 100);
    const QImage image = render(line);
    EXPECT_GT(image.pixelColor(1, 50).alpha(), 245);
    EXPECT_LT(image.pixelColor(1, 0).alpha(), 10);
    EXPECT_LT(image.pixelColor(1, 99).alpha(), 10);
    // Along the width nothing changes.
    EXPECT_EQ(image.pixelColor(0, 30), image.pixelColor(2, 30));
}

TEST(DrawSingleLine, PartialRepaintMatchesTheWholeLine)
{
    DrawSingleLine line;
    line.setBackgroundColor(kInk);
    line.resize(200, 2);
    const QImage whole = render(line);
    // 40 pixels hold the 20 pixel fade and 20 solid ones. A gradient stretched over the repainted
    // part alone would fade over 4 pixels and differ.
    const QRect part(0, 0, 40, 2);
    const QImage partial = render(line, QRegion(part));
    for (int x = 0; x < part.width(); ++x)
        EXPECT_EQ(partial.pixelColor(x, 0), whole.pixelColor(x, 0)) << x;
}
