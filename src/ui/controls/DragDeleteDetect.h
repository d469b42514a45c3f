#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>

// How a drag of a list's rows ended.
struct DragDeleteEnd
{
    // Where the button was let go, in screen coordinates.
    QPoint releasePoint;
    // What the drag returned: IgnoreAction when no drop target took it.
    Qt::DropAction action = Qt::IgnoreAction;
    // The drag was called off (Escape) instead of being let go.
    bool cancelled = false;
};

// Whether the dragged rows go: they were let go outside the list's own area
// (`exceptScreenRect`, screen coordinates) and no drop target took them. A
// drag inside the list is a move, one taken by another target belongs to
// it, and a cancelled drag changes nothing.
bool dragDeleteRemovesRows(const QRect &exceptScreenRect, const DragDeleteEnd &end);
