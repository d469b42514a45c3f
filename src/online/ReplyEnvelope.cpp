/*
 * Unwraps and builds the checksummed envelope around a service reply. Unwrapping cuts the envelope
 * out by plain text search, parses it as XML, compares the MD5 of its text with the checksum
 * attribute and then parses that text as a second XML document. Each step has its own outcome, so
 * a caller can tell a damaged transfer from bad content. Wrapping does the reverse, hashing the
 * content before it is escaped.
 */
#include "online/ReplyEnvelope.h"

#include "platform/XmlReader.h"

#include <QCryptographicHash>
#include <QStringList>

namespace {
const QString closingTag = QStringLiteral("</Package>");
const QString openingTag = QStringLiteral("<Package");

// Parses strictly, within the bounds for text from outside; `error` tells
// why it failed, `refusal` why it was refused unread.
bool parseElement(const QString &text, QDomDocument &document, QString *error, QString *refusal = nullptr)
{
    XmlReader::Result xml = XmlReader::fromText(text, XmlReader::Repair::Never);
    if (!xml.ok()) {
        if (error)
            *error = xml.errorText;
        if (refusal && xml.path == XmlReader::Path::Refused)
            *refusal = xml.errorText;
        return false;
    }
    document = std::move(xml.document);
    // Text that parses but has no root element also fails, with `error` left untouched, which is
    // why parse() has a fallback message.
    return !document.documentElement().isNull();
}
} // namespace

ReplyEnvelope::Result ReplyEnvelope::parse(const QByteArray &body)
{
    Result result;
    const QString text = QString::fromUtf8(body);
    // Exactly one closing tag gives two pieces. None or several, even inside the content, ends as
    // NoPackage, the default outcome.
    const QStringList pieces = text.split(closingTag);
    if (pieces.size() != 2) {
        result.errorText = QStringLiteral("Prase package failed!");
        return result;
    }
    QString package = pieces.first() + closingTag;
    // With one opening tag, whatever stands before it is dropped. Otherwise the text stays whole
    // and the parser decides.
    const QStringList opened = package.split(openingTag);
    if (opened.size() == 2)
        package = openingTag + opened.last();

    QDomDocument envelope;
    if (!parseElement(package, envelope, &result.errorText)) {
        if (result.errorText.isEmpty())
            result.errorText = QStringLiteral("Prase xml failed!");
        result.outcome = Outcome::PackageUnreadable;
        return result;
    }
    const QDomElement element = envelope.documentElement();
    const QString checksum = element.attribute(QStringLiteral("checksum"));
    const QString content = element.text();
    const QByteArray digest = QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Md5).toHex();
    if (QString::fromLatin1(digest).compare(checksum, Qt::CaseInsensitive) != 0) {
        result.outcome = Outcome::ChecksumMismatch;
        result.errorText = QStringLiteral("package data checksum failed!");
        return result;
    }
    QString refusal;
    if (!parseElement(content, result.content, nullptr, &refusal)) {
        // A failed result carries no half-filled document.
        result.content = QDomDocument();
        result.outcome = Outcome::InvalidContent;
        result.errorText = QStringLiteral("package data invalid!");
        if (!refusal.isEmpty())
            result.errorText += QStringLiteral(" (%1)").arg(refusal);
        return result;
    }
    result.outcome = Outcome::Ok;
    return result;
}

QByteArray ReplyEnvelope::wrap(const QString &content)
{
    // The hash covers the content before the split below, because a parser joins the sections
    // again: "a]]>b" travels as "a]]" and ">b" and reads back unchanged.
    const QByteArray digest = QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Md5).toHex();
    QString safe = content;
    // "]]>" inside the content would end the section early.
    safe.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    return "<Package checksum=\"" + digest + "\"><![CDATA[" + safe.toUtf8() + "]]></Package>";
}
