#pragma once

#include "ui/batch/BatchDelegate.h"

#include <QSignalSpy>

// Adds `paths` to the batch window as the user does and waits until every
// row has arrived; the number of rows added.
inline int addAndWait(BatchDelegate &window, const QStringList &paths)
{
    QSignalSpy added(&window, &BatchDelegate::rowsAdded);
    const int coming = window.addFiles(paths);
    if (coming > 0 && !added.wait(60000))
        return -1;
    return coming;
}
