#include "ui/controls/ProgressTrack.h"

#include <algorithm>
#include <cmath>

namespace {
// Slivers thinner than this are not drawn.
constexpr double kSmallestPart = 0.001;
} // namespace

ProgressTrack progressTrack(const QRectF &frame, double min, double max, double cur)
{
    ProgressTrack track;
    track.outline = QRectF(frame.x() + 1, frame.y() + 2, frame.width() - 2, frame.height() - 4);

    if (min > cur)
        cur = 0;
    if (max - min == 0) {
        min = 0;
        max = 1;
    }
    // Measured from the start of the range, and kept inside the track, so a
    // range that does not start at 0 or a value past the end never draws
    // outside the outline. A reversed range shows nothing done.
    double fraction = max > min ? (cur - min) / (max - min) : 0;
    if (!std::isfinite(fraction))
        fraction = 0;
    fraction = std::clamp(fraction, 0.0, 1.0);

    const double trackWidth = std::max(0.0, frame.width() - 4);
    const double doneWidth = fraction * trackWidth;
    const double barHeight = frame.height() - 6;
    if (barHeight <= 0)
        return track;
    const double top = frame.y() + 3;
    if (doneWidth >= kSmallestPart)
        track.done = QRectF(frame.x() + 2, top, doneWidth, barHeight);
    if (trackWidth - doneWidth >= kSmallestPart)
        track.remaining = QRectF(frame.x() + 2 + doneWidth, top, trackWidth - doneWidth, barHeight);
    return track;
}
