#pragma once

#include <QString>
#include <QTemporaryDir>

// A copy of a widget's working folder taken when its settings window opens,
// so Cancel can put the folder back as it was. The copy lives in a private
// temporary folder; restoring touches nothing outside the working folder.
class PluginWorkingFolderBackup
{
public:
    explicit PluginWorkingFolderBackup(const QString &workingFolder);
    // The whole folder was copied.
    bool isComplete() const { return m_complete; }
    // Replaces the working folder by the copy: the copy is first made beside
    // it, then swapped in. False (folder untouched) without a complete copy.
    bool restore() const;

private:
    QString m_workingFolder;
    QTemporaryDir m_copy;
    bool m_complete = false;
};
