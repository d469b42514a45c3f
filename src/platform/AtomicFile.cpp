#include "AtomicFile.h"

#include "SystemWrite.h"
#include "WriteFailureWatch.h"

#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

bool AtomicFile::write(const QString &path, const QByteArray &data, Access access, QString *error)
{
    QSaveFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
    } else if (access == Access::OwnerOnly && ::fchmod(file.handle(), 0600) != 0) {
        reason = qt_error_string(errno);
    } else if (const int failed = SystemWrite::writeAll(file.handle(), data.constData(), data.size())) {
        reason = qt_error_string(failed);
    } else {
        errno = 0;
        if (file.commit())
            return true;
        // The disk's own reason, where the sync or the rename gave one.
        reason = errno ? qt_error_string(errno) : file.errorString();
    }
    file.cancelWriting();
    if (error)
        *error = QStringLiteral("cannot write \"%1\": %2").arg(path, reason);
    WriteFailureWatch::report(path, reason);
    return false;
}
