#pragma once

#include <QString>
#include <QStringList>

// What the user chose in an open or save panel, handed to the owner's end
// handler. A plain value: the handler runs on a worker thread and must never
// reach the dialog itself, which lives on the main thread.
struct SvPanelResult
{
    bool isOpenPanel = true;
    // Absolute paths of the chosen files or folders, in the dialog's order;
    // for a save panel the one path to write.
    QStringList paths;
    // The folder the panel showed when it was confirmed.
    QString directory;

    // The first chosen path, or an empty text.
    QString path() const { return paths.value(0); }
};
