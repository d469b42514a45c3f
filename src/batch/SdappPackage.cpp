#include "batch/SdappPackage.h"

#include "platform/security/SecurityBridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString kTag = QStringLiteral("sdapp");
constexpr int kBits = 256;
} // namespace

QString SdappPackage::packagePathOf(const QString &zipPath)
{
    const QFileInfo info(zipPath);
    const QString base = info.suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0
                             ? info.completeBaseName()
                             : info.fileName();
    return info.dir().filePath(base + QLatin1Char('.') + kTag);
}

QString SdappPackage::sealZip(const QString &zipPath, const QString &password)
{
    QFile archive(zipPath);
    if (!archive.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = archive.readAll();
    archive.close();
    const QString key = password.isEmpty() ? productOwer() : password;
    const std::optional<QByteArray> sealed = securitySealData(bytes, key, kBits, kTag);
    if (!sealed || sealed->isEmpty())
        return QString();
    const QString target = packagePathOf(zipPath);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(*sealed) != sealed->size() || !file.commit())
        return QString();
    QFile::remove(zipPath);
    return target;
}
