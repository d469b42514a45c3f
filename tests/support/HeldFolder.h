#pragma once

#include <QProcess>
#include <QString>

// A folder held the way a living run of the program holds its work folders
// (an exclusive flock), by a process of its own, until this object goes.
class HeldFolder
{
public:
    explicit HeldFolder(const QString &folder);
    ~HeldFolder();
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

    // Whether the holder has the folder (waits for it, as a loaded machine
    // may take long to start it).
    bool isHeld() const { return m_held; }
    // Ends the holder, as a run that is killed ends.
    void end();

private:
    QString m_folder;
    QProcess m_holder;
    bool m_held = false;
};
