/*
 * Keeps the list of used server addresses in one small XML file. save() joins the entries into a
 * single text, encodes it when it can and stores it beside its key; load() goes the same way back.
 * Both pass each entry through FTPInfo::addressWithoutPassword(), as addRecord() does for a list
 * in memory. addRecord() writes nothing itself, so a changed list lasts only once save() is called
 * with it.
 */
#include "online/FTPHistory.h"

#include "core/AppUtility.h"
#include "core/FTPInfo.h"
#include "platform/AppPaths.h"
#include "platform/XmlReader.h"
#include "platform/security/SecurityBridge.h"

#include <QDomDocument>
#include <QSaveFile>

namespace {
const QString kSeparator = QStringLiteral("{:}");
// The decoding constant the stored-text encoding is read back with.
constexpr int kStorageConstant = 20;
} // namespace

QString FTPHistory::folderPath()
{
    return AppUtility::userAppFolderForSubFolder(QStringLiteral("/Tamberlo/%1/.FTP").arg(AppPaths::appFolderName()));
}

QString FTPHistory::filePath()
{
    return folderPath() + QStringLiteral("/history");
}

bool FTPHistory::save(const QStringList &entries)
{
    QStringList kept;
    for (const QString &entry : entries)
        kept.append(FTPInfo::addressWithoutPassword(entry));
    QByteArray value = kept.join(kSeparator).toUtf8();
    QByteArray key;
    // Without the security library the value is kept plain under an empty key.
    if (const auto encoded = securityEncodeForStorage(value)) {
        value = encoded->encoded;
        key = encoded->key;
    }
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement root = document.createElement(QStringLiteral("ftp"));
    root.setAttribute(QStringLiteral("key"), QString::fromLatin1(key));
    root.setAttribute(QStringLiteral("value"), QString::fromUtf8(value));
    document.appendChild(root);

    // QSaveFile replaces the old file only in commit(), so a failed write leaves the earlier
    // history as it was.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(document.toByteArray());
    return file.commit();
}

QStringList FTPHistory::load()
{
    const XmlReader::Result xml = XmlReader::fromFile(filePath(), XmlReader::Repair::Never);
    if (!xml.ok())
        return {};
    const QDomElement root = xml.document.documentElement();
    const QByteArray key = root.attribute(QStringLiteral("key")).toLatin1();
    QByteArray value = root.attribute(QStringLiteral("value")).toUtf8();
    if (!key.isEmpty()) {
        const auto decoded = securityDecodeFromStorage(value, key, kStorageConstant);
        // A value that cannot be decoded gives an empty list, not garbled entries.
        if (!decoded)
            return {};
        value = *decoded;
    }
    QStringList entries;
    for (const QString &entry : QString::fromUtf8(value).split(kSeparator, Qt::SkipEmptyParts))
        entries.append(FTPInfo::addressWithoutPassword(entry));
    return entries;
}

void FTPHistory::addRecord(QStringList &history, const QString &entry)
{
    const QString kept = FTPInfo::addressWithoutPassword(entry);
    if (kept.isEmpty())
        return;
    // The password is gone before the comparison, so one address used with two passwords stays one
    // entry. Adding a to the list a, b gives b, a.
    history.removeOne(kept);
    history.append(kept);
}
