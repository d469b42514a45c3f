#pragma once

#include "platform/Operation.h"

#include <QString>

#include <atomic>
#include <functional>

// Backs one project folder up into a zip, written straight from the folder
// on a low-priority thread: the writer of the project folder waits while a
// backup runs (AutoSaveProject::waitUntilIdle), so the folder holds still.
// Pictures and sound are stored as they are, and a file with several names
// in the folder is stored once (ZipArchive::Packing). A cancelled backup that
// has started runs to its end, its owner throws the result away; an aborted
// one (at quit) stops writing at once. However the run ends, nothing but a
// complete zip is left at saveFile.
class BackupOper : public Operation
{
    Q_OBJECT

public:
    // Bits of result().
    enum Result { ZipWritten = 1, Started = 2, Finished = 4 };
    // Called on the operation's thread when the run ends, whatever its result.
    using FinishedHandler = std::function<void(const BackupOper &)>;

    BackupOper(const QString &projectFolder, const QString &saveFile, const QString &taskID,
               FinishedHandler onFinished);

    int result() const { return m_iResult; }
    QString projectFolder() const { return m_projectFolder; }
    QString saveFile() const { return m_saveFile; }
    QString taskID() const { return m_taskID; }
    // Stops the zip being written; the backup then fails.
    void abort() { m_isAborted = true; }

protected:
    void main() override;

private:
    // Whether every entry below the project folder can go into the zip: each
    // folder can be listed and each file is a regular file that can be read.
    // False at the first one that vanished or cannot.
    bool isWholeFolderReadable() const;
    bool zipProject() const;

    const QString m_projectFolder;
    const QString m_saveFile;
    const QString m_taskID;
    const FinishedHandler m_onFinished;
    std::atomic<int> m_iResult{0};
    std::atomic<bool> m_isAborted{false};
};
