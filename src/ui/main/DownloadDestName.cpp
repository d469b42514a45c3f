/*
 * Finds a destination path by testing names against the folder; it creates nothing, so the name is
 * not reserved.
 */
#include "ui/main/DownloadDestName.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

QString DownloadDestName::downloadDestNameFromFile(const QString &file, const QString &folder)
{
    const QFileInfo info(file);
    // Splits at the last dot: a taken "archive.tar.gz" becomes "archive.tar(1).gz". A name without
    // a suffix gets the number at its end.
    const QString base = info.completeBaseName();
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QDir dir(folder);
    QString candidate = dir.filePath(info.fileName());
    for (int n = 1; n <= 99 && QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(base + QStringLiteral("(%1)").arg(n) + extension);
    if (!QFileInfo::exists(candidate))
        return candidate;
    return dir.filePath(base + QStringLiteral("(100)-%1").arg(QDateTime::currentMSecsSinceEpoch()) + extension);
}
