/*
 * Fits a wanted size into an area, then centres it there.
 */
#include "ui/main/MainWindowFrame.h"

QRect mainWindowFrame(const QRect &available, const std::optional<QSize> &customSize)
{
    if (available.isEmpty())
        return {};
    if (!customSize || customSize->isEmpty())
        return available;
    const QSize size = customSize->boundedTo(available.size());
    // A width of 601 in an area 1000 wide at x 100 starts at 100 + 199 = 299.
    const QPoint topLeft(available.x() + (available.width() - size.width()) / 2,
                         available.y() + (available.height() - size.height()) / 2);
    return {topLeft, size};
}
