#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The stored forms of the book configuration. Packed ("files/book.bin"): RC4
// under the owner key (its ASCII bytes) over a zip whose one deflated entry
// "book.xml" is the document. Base64 ("files/config.xml"): a `tamberlo`
// document holding the packed bytes as Base64 in a CDATA section of `config`.
// The cipher is what the book viewer reads; it hides the file, nothing more.
class BookConfigPacker
{
public:
    // The whole configuration is held in memory; a larger first entry is not ours.
    static constexpr qint64 kMaxDocumentBytes = 256 * 1024 * 1024;

    // The packed bytes; nothing when the key is empty or longer than 256
    // bytes or the cipher is unavailable.
    static std::optional<QByteArray> pack(const QByteArray &bookXml, const QString &ownerKey);
    // The `tamberlo` document for packed bytes.
    static QByteArray base64Document(const QByteArray &packed);
    // The document inside packed bytes (the first entry of the deciphered zip);
    // nothing when it is missing, damaged or inflates past `maxDocumentBytes`.
    static std::optional<QByteArray> unpack(const QByteArray &packed, const QString &ownerKey,
                                            qint64 maxDocumentBytes = kMaxDocumentBytes);
    // Packs with the owner key (productOwer()) and writes the target
    // atomically, as the Base64 document when `asBase64`. A failure is logged
    // as "Could not write document out..." and answered false.
    static bool writeToFile(const QByteArray &bookXml, const QString &path, bool asBase64);
};
