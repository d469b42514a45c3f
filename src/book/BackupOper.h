#pragma once

#include "platform/Operation.h"

#include <QString>

#include <atomic>
#include <functional>

// Backs one project folder up into a zip: the folder is copied into a fresh
// temporary folder (a snapshot, since the preview writer may change it) and
// the copy is zipped into saveFile. A cancelled backup that has started runs
// to its end; its owner throws the result away.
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

protected:
    void main() override;

private:
    // Copies every entry below the project folder to the same place below
    // `target`; false at the first one that vanished or could not be copied.
    bool copyProject(const QString &target) const;

    const QString m_projectFolder;
    const QString m_saveFile;
    const QString m_taskID;
    const FinishedHandler m_onFinished;
    std::atomic<int> m_iResult{0};
};
