/*
 * Turns the configuration XML into the bytes stored in a book and back. pack() zips the text and
 * enciphers the archive; unpack() undoes the two steps in reverse, using the same rc4() helper
 * because RC4 enciphers and deciphers alike. Both directions must agree on the owner key and the
 * entry name. writeToFile() joins pack(), the optional Base64 wrapping and the file write.
 */
#include "output/BookConfigPacker.h"

#include "core/ProductIdentity.h"
#include "core/SystemLog.h"
#include "platform/AtomicFile.h"
#include "platform/ZipArchive.h"
#include "platform/security/SecurityBridge.h"

#include <QFile>
#include <QXmlStreamWriter>

namespace {
const QString kEntryName = QStringLiteral("book.xml");

std::optional<QByteArray> rc4(const QByteArray &data, const QString &ownerKey)
{
    const QByteArray key = ownerKey.toLatin1();
    // RC4 takes a key of 1 to 256 bytes; other lengths are turned away before the cipher is
    // called.
    if (key.isEmpty() || key.size() > 256)
        return std::nullopt;
    return securityCryptData(data, key);
}
} // namespace

std::optional<QByteArray> BookConfigPacker::pack(const QByteArray &bookXml, const QString &ownerKey)
{
    const QByteArray archive = ZipArchive::entriesToData({{kEntryName, bookXml}});
    if (archive.isEmpty())
        return std::nullopt;
    return rc4(archive, ownerKey);
}

QByteArray BookConfigPacker::base64Document(const QByteArray &packed)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("tamberlo"));
    writer.writeAttribute(QStringLiteral("appAppName"), ProductIdentity::appName() + QLatin1String("(MAC)"));
    writer.writeAttribute(QStringLiteral("appAppVersion"), ProductIdentity::appVersion());
    writer.writeAttribute(QStringLiteral("appWebsite"), ProductIdentity::companyWebsite());
    writer.writeStartElement(QStringLiteral("config"));
    // The Base64 alphabet has no square bracket, so the text can never close the CDATA section
    // early.
    writer.writeCDATA(QString::fromLatin1(packed.toBase64()));
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

std::optional<QByteArray> BookConfigPacker::unpack(const QByteArray &packed, const QString &ownerKey,
                                                   qint64 maxDocumentBytes)
{
    const std::optional<QByteArray> archiveData = rc4(packed, ownerKey);
    if (!archiveData)
        return std::nullopt;
    const ZipArchive archive = ZipArchive::openData(*archiveData);
    if (!archive.isOpen())
        return std::nullopt;
    const QList<ZipArchive::Entry> entries = archive.entries();
    // RC4 does not report a wrong key, it just yields noise; opening the archive and checking this
    // name are what catch it.
    if (entries.isEmpty() || entries.first().name != kEntryName)
        return std::nullopt;
    return archive.read(kEntryName, maxDocumentBytes);
}

bool BookConfigPacker::writeToFile(const QByteArray &bookXml, const QString &path, bool asBase64)
{
    // Removed first, so that a failure in packing or writing does not leave an outdated
    // configuration to be taken for the new one.
    QFile::remove(path);
    const std::optional<QByteArray> packed = pack(bookXml, productOwer());
    bool written = false;
    if (packed)
        written = AtomicFile::write(path, asBase64 ? base64Document(*packed) : *packed);
    if (!written)
        logError(QStringLiteral("Could not write document out..."));
    return written;
}
