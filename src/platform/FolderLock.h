#pragma once

#include <QString>

// An exclusive hold on a folder for one writer at a time (flock on the folder
// itself, so no lock file lands in it). The system lets go when the holder
// closes it or its process ends, however it ends. Taken without waiting: a
// folder another holder has is simply not held.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool isHeld() const { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
};
