#include "XmlReader.h"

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
    if (!doc || !xmlDocGetRootElement(doc.get())) {
        *errorText = libxmlErrorText(context.get());
        return QByteArray();
    }
    xmlChar *buffer = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc.get(), &buffer, &size, "UTF-8");
    const QByteArray repaired(reinterpret_cast<const char *>(buffer), size);
    xmlFree(buffer);
    return repaired;
}

QString strictErrorText(const QString &message, int line, int column)
{
    return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message);
}
} // namespace

XmlReader::Result XmlReader::fromData(const QByteArray &data)
{
    return read(data, nullptr);
}

XmlReader::Result XmlReader::fromText(const QString &text)
{
    return read(text.toUtf8(), "UTF-8");
}

XmlReader::Result XmlReader::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Result result;
        result.errorText = QStringLiteral("cannot open \"%1\": %2").arg(path, file.errorString());
        return result;
    }
    return fromData(file.readAll());
}

XmlReader::Result XmlReader::read(const QByteArray &data, const char *forcedEncoding)
{
    Result result;
    QString message;
    int line = 0;
    int column = 0;
    const bool strictOk = forcedEncoding
                              ? result.document.setContent(QString::fromUtf8(data), false, &message, &line, &column)
                              : result.document.setContent(data, false, &message, &line, &column);
    if (strictOk) {
        result.path = Path::Strict;
        return result;
    }
    result.errorText = strictErrorText(message, line, column);

    QString recoveryError;
    const QByteArray repaired = recover(data, forcedEncoding, &recoveryError);
    if (!repaired.isEmpty() && result.document.setContent(repaired, false, &message, &line, &column)) {
        result.path = Path::Recovered;
        return result;
    }
    if (recoveryError.isEmpty())
        recoveryError = strictErrorText(message, line, column);
    result.document = QDomDocument();
    result.errorText += QStringLiteral("; recovery failed: ") + recoveryError;
    return result;
}
