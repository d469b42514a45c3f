#pragma once

class DragDeleteDelegate;

// The controller of a list with a DragDeleteDelegate: a widget around the
// list, usually its window. It is called on the main thread at the end of
// every drag of the list's rows; when the rows were let go outside
// everything, delegate.dragResult() holds them and
// delegate.removeDroppedRows() takes them out of the list.
class DragDeleteController
{
public:
    virtual ~DragDeleteController() = default;
    virtual void deleteWindowDragEnd(DragDeleteDelegate &delegate) = 0;
};
