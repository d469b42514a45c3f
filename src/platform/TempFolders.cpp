#include "TempFolders.h"

#include "AppPaths.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

QString TempFolders::makeUnique(const QString &prefix)
{
    const QStringList parts = prefix.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    }
    QString folder = AppPaths::privateTempBase();
    if (folder.isEmpty())
        return QString();
    for (const QString &part : parts) {
        folder += QLatin1Char('/') + part;
        if (!ensurePrivateFolder(folder))
            return QString();
    }
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/temp.XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return QString();
    return QFile::decodeName(pattern);
}

bool TempFolders::ensurePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}
