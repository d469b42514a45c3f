#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <optional>

// Finds the configuration a book folder carries ("files/config.xml" before
// "files/book.bin"), deciphers it and reads the `zidezido` document inside.
// A book from outside may be damaged or hostile: every way it can fail gives
// a reason for the user, and the document is never inflated past a cap.
class BookConfigReader
{
public:
    // Far beyond any real book's configuration.
    static constexpr qint64 kMaxDocumentBytes = 64 * 1024 * 1024;

    // The document of the book in `bookFolder`; nothing, with errorString(),
    // when there is none or it cannot be read.
    std::optional<QDomDocument> read(const QString &bookFolder);
    // The document inside the packed bytes of "files/book.bin"; `shownAs`
    // names the file in the reason.
    std::optional<QDomDocument> documentFromPacked(const QByteArray &packed, const QString &shownAs);
    // The packed bytes inside a "files/config.xml" document.
    std::optional<QByteArray> packedFromConfigXml(const QByteArray &configXml);

    QString errorString() const { return m_errorString; }

private:
    // `reason`, when given, says why the text was refused unread.
    std::optional<QDomDocument> damaged(const QString &shownAs, const QString &reason = QString());

    QString m_errorString;
};
