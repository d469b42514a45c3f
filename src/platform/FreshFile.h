#pragma once

#include <QByteArray>
#include <QString>

// Writes a file into a folder the current run has just emptied or made:
// there is no earlier version to keep safe, so it is written in place,
// without the temporary file and the flush to disk of AtomicFile (which cost
// more than the writing when a book has a file per page). A failed write
// leaves no file behind.
class FreshFile
{
public:
    static bool write(const QString &path, const QByteArray &data);
};
