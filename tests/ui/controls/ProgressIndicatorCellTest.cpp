/*
 * Checks a progress bar in two layers: first the pure geometry from progressTrack, which splits a
 * frame into outline, done and remaining rectangles, then the pixels that ProgressIndicatorCell
 * paints. Both use a frame of 104 by 20, so one percent of progress is one pixel of track and the
 * expected widths can be read as percentages. The painting tests classify colours loosely, as
 * greenish or greyish, because the exact shade changes along the bar.
 */
#include "ui/controls/ProgressIndicatorCell.h"
#include "ui/controls/ProgressTrack.h"

#include "support/CellImage.h"

#include <gtest/gtest.h>

#include <limits>

// A frame 104 wide gives a track of 100 from x = 2; the bar runs from y = 3
// to 3 from the bottom, the same numbers from the top.
TEST(ProgressTrack, SplitsTheTrackAtTheValue)
{
    const QRectF frame(0, 0, 104, 20);
    // NaN compares false with every number, so an ordinary clamp can let it through into the
    // rectangle widths. Its case expects the same result as no progress.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *name;
        double min, max, cur;
        double doneWidth; // 0: no done part
    };
    // The done width is (cur - min) / (max - min) of the 100-wide track, kept between 0 and 100.
    // For 75 in the range 50 to 100 that is 25 / 50, so 50.
    const Case cases[] = {
        {"a third", 0, 1, 1.0 / 3, 100.0 / 3},
        {"empty range becomes 0 to 1", 0, 0, 0.5, 50},
        {"value at the end: all done", 0, 1, 1, 100},
        {"nothing done", 0, 1, 0, 0},
        {"value below the start counts as 0", 0.4, 1, 0.2, 0},
        {"range not starting at 0", 50, 100, 75, 50},
        {"value past the end stays in the track", 0, 10, 25, 100},
        {"reversed range draws nothing done", 1, 0, 0.5, 0},
        {"value not a number", 0, 1, nan, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgressTrack track = progressTrack(frame, c.min, c.max, c.cur);
        EXPECT_EQ(track.outline, QRectF(1, 2, 102, 16));
        // A width of 0 stands for an empty rectangle, whose position is not checked.
        if (c.doneWidth > 0) {
            EXPECT_EQ(track.done.topLeft(), QPointF(2, 3));
            EXPECT_DOUBLE_EQ(track.done.width(), c.doneWidth);
            EXPECT_EQ(track.done.height(), 14);
        } else {
            EXPECT_TRUE(track.done.isEmpty());
        }
        // The remaining part starts exactly where the done part ends, leaving neither gap nor
        // overlap: for a third it runs from 2 + 33.3 to 102.
        if (c.doneWidth < 100) {
            EXPECT_DOUBLE_EQ(track.remaining.left(), 2 + c.doneWidth);
            EXPECT_DOUBLE_EQ(track.remaining.right(), 102);
            EXPECT_EQ(track.remaining.height(), 14);
        } else {
            EXPECT_TRUE(track.remaining.isEmpty()) << "no remaining part when all is done";
        }
    }
}

TEST(ProgressTrack, FrameTooSmallForABarDrawsOnlyTheOutline)
{
    // The margins take 4 from the width and 6 from the height, which would make a 3 by 5 frame's
    // bar -1 by -1. Such negative sizes must come out as empty parts.
    const ProgressTrack track = progressTrack(QRectF(0, 0, 3, 5), 0, 1, 0.5);
    EXPECT_TRUE(track.done.isEmpty());
    EXPECT_TRUE(track.remaining.isEmpty());
}

namespace {
bool isGreenish(const QColor &c)
{
    // White also has full green, so the limit on red keeps an unpainted white background from
    // passing as green.
    return c.green() == 255 && c.red() < 230 && c.red() == c.blue();
}
bool isGreyish(const QColor &c)
{
    // The limit of 250 excludes the white background, which is otherwise a grey too.
    return c.red() == c.green() && c.green() == c.blue() && c.red() < 250;
}
} // namespace

TEST(ProgressIndicatorCell, PaintsGreenOnTheDoneSideAndGreyOnTheRest)
{
    ProgressIndicatorCell cell;
    EXPECT_EQ(cell.min(), 0);
    EXPECT_EQ(cell.max(), 1);
    EXPECT_EQ(cell.cur(), 0);
    cell.setMinValue(0);
    cell.setMaxValue(200);
    cell.setDoubleValue(60); // 30 of the 100-wide track
    const QImage image = CellImage::draw(cell, QSize(104, 20), Qt::white);
    // The done part ends at x = 2 + 30 = 32. The samples at 30 and 34 keep clear of that edge,
    // where colours may blend.
    for (int x : {4, 16, 30})
        EXPECT_TRUE(isGreenish(image.pixelColor(x, 10))) << x;
    for (int x : {34, 60, 100})
        EXPECT_TRUE(isGreyish(image.pixelColor(x, 10))) << x;
    // The green deepens to the right.
    EXPECT_GT(image.pixelColor(4, 10).red(), image.pixelColor(30, 10).red());
    // Outside the outline nothing is drawn.
    EXPECT_EQ(image.pixelColor(50, 0), QColor(Qt::white));
}

TEST(ProgressIndicatorCell, FullBarHasNoGreyPart)
{
    ProgressIndicatorCell cell;
    // The range is left at its default of 0 to 1, so 1 is the full value.
    cell.setDoubleValue(1);
    const QImage image = CellImage::draw(cell, QSize(104, 20), Qt::white);
    for (int x : {4, 50, 99})
        EXPECT_TRUE(isGreenish(image.pixelColor(x, 10))) << x;
}
