#pragma once

#include <QString>

// What the desktop does with a written book: open a file with its default
// program (an index page in the browser), or show an item selected in a
// window of its folder. Tests put a recorder of their own in place.
class DesktopFileManager
{
public:
    virtual ~DesktopFileManager() = default;

    // The desktop's own: the file manager's ShowItems over the session bus,
    // and else the folder opened with its default program.
    static DesktopFileManager &system();

    virtual bool openFile(const QString &path);
    // Shows `path` selected in its folder.
    virtual bool showItem(const QString &path);
};
