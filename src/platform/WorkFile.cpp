#include "WorkFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

bool WorkFile::write(const QString &path, const QByteArray &data)
{
    // Named after this process, so tools writing side by side never share it;
    // made with the usual permissions, as the book writer copies work files on.
    QFile file(path + QStringLiteral(".part%1").arg(QCoreApplication::applicationPid()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = file.write(data) == data.size() && file.flush();
    file.close();
    // POSIX rename replaces an existing target in one step; QFile::rename would refuse it.
    if (written
        && std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    file.remove();
    return false;
}
