/*
 * Turns XML from bytes, text or a file into a QDomDocument. The entry points hold the input to
 * XmlBounds and then meet in read(), which tries Qt's strict parser and, where repair is allowed,
 * sends broken text through recover() and parses what comes out. A non-null forcedEncoding marks
 * text that was decoded before and steers both parsers past the encoding the XML declares.
 */
#include "XmlReader.h"
#include "XmlBounds.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <limits>
#include <memory>
#include <mutex>

namespace {
// Deliberately without XML_PARSE_NOENT, XML_PARSE_DTDLOAD, XML_PARSE_DTDATTR
// and XML_PARSE_DTDVALID: each of them makes libxml2 fetch external entities
// or DTDs. XML_PARSE_NONET also blocks network access should any slip through.
constexpr int kRecoverOptions = XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct ContextDeleter
{
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};
struct DocDeleter
{
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

QString libxmlErrorText(xmlParserCtxtPtr context)
{
    const xmlError *error = xmlCtxtGetLastError(context);
    if (!error || !error->message)
        return QStringLiteral("the text holds no XML element");
    return QStringLiteral("line %1: %2").arg(error->line).arg(QString::fromUtf8(error->message).trimmed());
}

// Parses with recovery and serialises the repaired tree as UTF-8; empty when
// even recovery gives no root element.
QByteArray recover(const QByteArray &data, const char *forcedEncoding, QString *errorText)
{
    static std::once_flag initialised;
    std::call_once(initialised, xmlInitParser);

    // xmlCtxtReadMemory takes the length as an int, so a longer array could not be passed on
    // whole.
    if (data.size() > std::numeric_limits<int>::max()) {
        *errorText = QStringLiteral("the text is too large");
        return QByteArray();
    }
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(xmlNewParserCtxt());
    if (!context) {
        *errorText = QStringLiteral("out of memory");
        return QByteArray();
    }
    std::unique_ptr<xmlDoc, DocDeleter> doc(
        xmlCtxtReadMemory(context.get(), data.constData(), int(data.size()), nullptr, forcedEncoding, kRecoverOptions));
    // Recovery can end with a document that has no element at all, which counts as a failure. The
    // reason is read here while the context that owns it is alive.
    if (!doc || !xmlDocGetRootElement(doc.get())) {
        *errorText = libxmlErrorText(context.get());
        return QByteArray();
    }
    xmlChar *buffer = nullptr;
    int size = 0;
    // When the dump fails, the buffer stays null and the size 0, so the result is empty. Otherwise
    // the buffer belongs to libxml2's allocator and goes back through xmlFree once copied.
    xmlDocDumpMemoryEnc(doc.get(), &buffer, &size, "UTF-8");
    const QByteArray repaired(reinterpret_cast<const char *>(buffer), size);
    xmlFree(buffer);
    return repaired;
}

QString strictErrorText(const QString &message, int line, int column)
{
    return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message);
}

XmlReader::Result refused(const QString &reason)
{
    XmlReader::Result result;
    result.path = XmlReader::Path::Refused;
    result.errorText = reason;
    return result;
}
} // namespace

XmlReader::Result XmlReader::fromData(const QByteArray &data, Repair repair)
{
    if (const QString reason = XmlBounds::refusal(data); !reason.isEmpty())
        return refused(reason);
    return read(data, nullptr, repair);
}

XmlReader::Result XmlReader::fromText(const QString &text, Repair repair)
{
    if (const QString reason = XmlBounds::refusal(text); !reason.isEmpty())
        return refused(reason);
    return read(text.toUtf8(), "UTF-8", repair);
}

XmlReader::Result XmlReader::fromFile(const QString &path, Repair repair)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Result result;
        result.errorText = QStringLiteral("cannot open \"%1\": %2").arg(path, file.errorString());
        return result;
    }
    // Refused before a byte of a file too large is read.
    if (file.size() > XmlBounds::maxBytes)
        return refused(XmlBounds::tooLargeText(file.size()));
    // fromData() checks the size again, this time on the bytes really read.
    return fromData(file.readAll(), repair);
}

XmlReader::Result XmlReader::read(const QByteArray &data, const char *forcedEncoding, Repair repair)
{
    Result result;
    QString message;
    int line = 0;
    int column = 0;
    // Decoded text goes in as a QString, so a declaration such as encoding="ISO-8859-1" is not
    // applied to bytes that are UTF-8 by now.
    const bool strictOk = forcedEncoding
                              ? result.document.setContent(QString::fromUtf8(data), false, &message, &line, &column)
                              : result.document.setContent(data, false, &message, &line, &column);
    if (strictOk) {
        result.path = Path::Strict;
        return result;
    }
    // Stored before the second setContent overwrites message, line and column; a Recovered result
    // still tells what was wrong with the input.
    result.errorText = strictErrorText(message, line, column);
    if (repair == Repair::Never) {
        result.document = QDomDocument();
        return result;
    }

    QString recoveryError;
    QByteArray repaired = recover(data, forcedEncoding, &recoveryError);
    // The repair keeps the nesting within bounds of its own; held to ours as well.
    if (const QString reason = XmlBounds::refusal(repaired); !repaired.isEmpty() && !reason.isEmpty()) {
        // With nothing left to parse, the reading below is skipped and the result is Failed rather
        // than Refused, with the broken limit as the recovery's reason.
        repaired.clear();
        recoveryError = reason;
    }
    if (!repaired.isEmpty() && result.document.setContent(repaired, false, &message, &line, &column)) {
        result.path = Path::Recovered;
        return result;
    }
    // When the strict parser turns down the repaired text too, line and column point into that
    // text, not into the input.
    if (recoveryError.isEmpty())
        recoveryError = strictErrorText(message, line, column);
    result.document = QDomDocument();
    result.errorText += QStringLiteral("; recovery failed: ") + recoveryError;
    return result;
}
