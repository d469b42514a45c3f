#pragma once

#include <QString>

// One project backup of the start panel's list.
struct BackupProjectItem
{
    QString identifier;
    QString title;
    // The source document the project was imported from.
    QString pdfFile;
    // When the backup's zip was written, "yyyy/MM/dd HH:mm:ss" in local time.
    QString dateDiscript;
};
