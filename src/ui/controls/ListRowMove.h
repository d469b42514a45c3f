#pragma once

#include <QList>

class QAbstractItemModel;

// Moves the top-level `rows` of `model` so that they stand, in their old
// order, just before the row that was at `destination` (rowCount(): at the
// end), through the model's moveRows(). Rows the model refuses to move stay.
// Returns whether anything moved.
bool moveRowsBefore(QAbstractItemModel &model, const QList<int> &rows, int destination);
