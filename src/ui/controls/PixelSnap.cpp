/*
 * Rounds the four edges and takes the size from their differences: 33.3 to 66.7 becomes left 33,
 * width 34, and a neighbour starting at 66.7 starts at 67.
 */
#include "ui/controls/PixelSnap.h"

#include <cmath>

QRect pixelSnapped(const QRectF &frame)
{
    const int left = int(std::lround(frame.left()));
    const int top = int(std::lround(frame.top()));
    const int right = int(std::lround(frame.right()));
    const int bottom = int(std::lround(frame.bottom()));
    return {left, top, right - left, bottom - top};
}
