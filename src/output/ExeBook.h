#pragma once

#include <QString>
#include <QStringList>

// Joins the Windows book program (the stub) and every file of a book folder
// into one executable (layout: ExeBookLayout.h), and reads such an
// executable back. Writing goes to a temporary file put in place when whole.
class ExeBook
{
public:
    ExeBook(const QString &projectFolder, const QString &exeDataFile);

    // False, with failureText(), when the folder or the stub is missing, the
    // folder holds no file or a file could not be read or written.
    bool writeExeFile(const QString &target);
    QString failureText() const { return m_failureText; }

    // The folder's files as they are joined: relative paths, "/" between
    // folders, sorted, without ".DS_Store".
    static QStringList listedFiles(const QString &projectFolder);
    // Unpacks the book appended to `exe` into `folder` (which must not
    // exist); false, with `why`, for a damaged layout or a write failure.
    static bool extract(const QString &exe, const QString &folder, QString *why = nullptr);

private:
    QString m_projectFolder;
    QString m_exeDataFile;
    QString m_failureText;
};
