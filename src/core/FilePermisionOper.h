#pragma once

#include "platform/Operation.h"

#include <QStringList>

class QFileSystemWatcher;

// The folder-permission keeper: from start-up to quit it keeps the working
// areas (WorkingFolders) closed. Making it opens each existing area (a folder
// must be readable to be watched) and starts watching it; running it closes
// them once; every later change inside an area closes it again.
//
// Make and destroy it on the main thread (the watchers report there and stop
// with it) and keep it until the process ends.
class FilePermisionOper : public Operation
{
    Q_OBJECT

public:
    FilePermisionOper();
    ~FilePermisionOper() override;

    // The areas being watched (those that existed when the keeper was made).
    QStringList watchedFolders() const;

protected:
    void main() override;

private:
    QFileSystemWatcher *m_watcher;
};
