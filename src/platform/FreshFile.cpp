/*
 * Writes bytes straight to a path and removes the file when that fails.
 */
#include "FreshFile.h"

#include <QFile>

bool FreshFile::write(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The flush brings out errors for bytes QFile still buffers.
    if (file.write(data) == data.size() && file.flush())
        return true;
    file.close();
    file.remove();
    return false;
}
