#pragma once

#include "ui/output/DesktopFileManager.h"

#include <QStringList>

// Records what the program asks of the desktop instead of asking it.
class RecordingDesktop : public DesktopFileManager
{
public:
    bool openFile(const QString &path) override
    {
        opened.append(path);
        return true;
    }
    bool showItem(const QString &path) override
    {
        shown.append(path);
        return true;
    }

    QStringList opened;
    QStringList shown;
};
