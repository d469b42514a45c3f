#pragma once

#include <QString>
#include <QStringList>

// The addresses the FTP upload window connected to, oldest first, kept in the
// file "history" of the folder ".FTP" in the application folder as
// <ftp key="..." value="..."/>, the value encoded with the key. Entries are
// stored without their passwords (those stay in the secret store).
class FTPHistory
{
public:
    // The folder ".FTP" of the application folder, created when missing.
    static QString folderPath();
    static QString filePath();

    // Writes the entries, their passwords taken out. False when the file
    // could not be written.
    static bool save(const QStringList &entries);
    // The entries of the file; none when it is missing or unreadable.
    static QStringList load();

    // Moves `entry` (without its password) to the end, dropping an equal one.
    static void addRecord(QStringList &history, const QString &entry);
};
