#pragma once

#include <QRectF>

// Where a progress cell draws in `frame`: the outline, the done part of the
// track (left) and the part still to go (right). A part that is not drawn is
// an empty rectangle.
struct ProgressTrack
{
    QRectF outline;
    QRectF done;
    QRectF remaining;
};

// The track for a value `cur` in the range `min` to `max`. A value below the
// range counts as nothing done, one above it as all done; an empty range is
// taken as 0 to 1, a reversed one shows nothing done.
ProgressTrack progressTrack(const QRectF &frame, double min, double max, double cur);
