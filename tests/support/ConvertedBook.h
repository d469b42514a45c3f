#pragma once

#include <QString>
#include <QStringList>

// Books written the way users write them: by the program's convert command,
// from the manual of a tool installed on the test machine.
class ConvertedBook
{
public:
    // The sample PDF; tests skip when it is not installed.
    static QString manualPath();
    // Runs "sorvanestudio convert MANUAL --out FOLDER OPTIONS..." and answers
    // the book's path as the command printed it (the index page or the
    // archive); empty when it failed, with the program's output in `log`.
    static QString convert(const QString &outFolder, const QStringList &options, QString *log);
};
