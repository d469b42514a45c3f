/*
 * Decides from a finished drag's outcome alone, without touching any widget.
 */
#include "ui/controls/DragDeleteDetect.h"

bool dragDeleteRemovesRows(const QRect &exceptScreenRect, const DragDeleteEnd &end)
{
    return !end.cancelled && end.action == Qt::IgnoreAction && !exceptScreenRect.contains(end.releasePoint);
}
