/*
 * Seals a book archive in memory in one call and swaps the result in for the target, with the
 * archive deleted last.
 */
#include "batch/SdappPackage.h"

#include "platform/security/SecurityBridge.h"

#include <QFile>
#include <QSaveFile>

namespace {
const QString kTag = QStringLiteral("sdapp");
constexpr int kBits = 256;
} // namespace

QString SdappPackage::sealKey(const QString &password)
{
    return password.isEmpty() ? productOwer() : password;
}

QString SdappPackage::sealZip(const QString &zipPath, const QString &target, const QString &password)
{
    QFile archive(zipPath);
    if (!archive.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = archive.readAll();
    archive.close();
    const std::optional<QByteArray> sealed = securitySealData(bytes, sealKey(password), kBits, kTag);
    if (!sealed || sealed->isEmpty())
        return QString();
    QSaveFile file(target);
    // QSaveFile writes to a temporary file that becomes the target on commit, so a short write
    // returns with an earlier target untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(*sealed) != sealed->size() || !file.commit())
        return QString();
    QFile::remove(zipPath);
    return target;
}
