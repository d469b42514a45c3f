#include "AtomicFile.h"

#include <QSaveFile>

bool AtomicFile::write(const QString &path, const QByteArray &data, Access access, QString *error)
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly)
                         && (access == Access::Default
                             || file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                         && file.write(data) == data.size();
    if (written && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("cannot write \"%1\": %2").arg(path, file.errorString());
    file.cancelWriting();
    return false;
}
