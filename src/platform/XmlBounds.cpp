#include "XmlBounds.h"

#include <QXmlStreamReader>

namespace {
const QString kXmlTooDeepText = QStringLiteral("the XML nests deeper than %1 levels").arg(XmlBounds::maxDepth);
const QString kSubsetText = QStringLiteral("the XML declares a document type of its own (entities are not read)");

// Walks markup of one character width (bytes or UTF-16 units). A "<" that
// starts no comment, CDATA section, instruction, declaration or end tag opens
// an element when a name follows; "/>" closes it again. Where the text is
// broken, more is counted rather than less: a "<" always ends a tag, even
// inside quotes, so no quote hides an element from the count.
template<typename Char>
class MarkupWalk
{
public:
    MarkupWalk(const Char *text, qsizetype size) : m_text(text), m_size(size) {}

    QString refusal()
    {
        int depth = 0;
        qsizetype at = 0;
        while (at < m_size) {
            if (m_text[at] != Char('<')) {
                ++at;
                continue;
            }
            if (startsWith(at, "<!--")) {
                at = after(at + 4, "-->");
            } else if (startsWith(at, "<![CDATA[")) {
                at = after(at + 9, "]]>");
            } else if (startsWith(at, "<?")) {
                at = after(at + 2, "?>");
            } else if (startsWith(at, "<!")) {
                const qsizetype end = endOfTag(at + 2);
                for (qsizetype i = at + 2; i < end; ++i) {
                    if (m_text[i] == Char('['))
                        return kSubsetText;
                }
                at = end;
            } else if (startsWith(at, "</")) {
                if (depth > 0)
                    --depth;
                at = endOfTag(at + 2);
            } else if (at + 1 < m_size && opensName(m_text[at + 1])) {
                if (++depth > XmlBounds::maxDepth)
                    return kXmlTooDeepText;
                const qsizetype end = endOfTag(at + 1);
                if (end > at + 2 && m_text[end - 1] == Char('>') && m_text[end - 2] == Char('/'))
                    --depth;
                at = end;
            } else {
                ++at;
            }
        }
        return QString();
    }

private:
    static bool opensName(Char c)
    {
        const auto u = static_cast<std::make_unsigned_t<Char>>(c);
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
    }

    bool startsWith(qsizetype at, const char *literal) const
    {
        for (qsizetype i = 0; literal[i]; ++i) {
            if (at + i >= m_size || m_text[at + i] != Char(literal[i]))
                return false;
        }
        return true;
    }

    // Just past the next `literal` from `from`, or the end of the text.
    qsizetype after(qsizetype from, const char *literal) const
    {
        const qsizetype length = qsizetype(std::char_traits<char>::length(literal));
        for (qsizetype at = from; at + length <= m_size; ++at) {
            if (startsWith(at, literal))
                return at + length;
        }
        return m_size;
    }

    // Just past the ">" that ends the tag begun before `from` (quotes
    // respected), or at the next "<" when the tag is left open.
    qsizetype endOfTag(qsizetype from) const
    {
        Char quote = 0;
        for (qsizetype at = from; at < m_size; ++at) {
            const Char c = m_text[at];
            if (c == Char('<'))
                return at;
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == Char('"') || c == Char('\'')) {
                quote = c;
            } else if (c == Char('>')) {
                return at + 1;
            }
        }
        return m_size;
    }

    const Char *m_text;
    qsizetype m_size;
};

QString walk(const QString &text)
{
    return MarkupWalk<char16_t>(reinterpret_cast<const char16_t *>(text.constData()), text.size()).refusal();
}

// The nesting as Qt's own reader sees it, which is what the DOM is built
// from: the same decoding (byte-order mark, declared encoding switched to
// after the declaration) and, like the DOM, no namespace processing. It
// stops at the first error, where the DOM stops too.
template<typename Input>
QString streamRefusal(const Input &input)
{
    QXmlStreamReader reader(input);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > XmlBounds::maxDepth)
                return kXmlTooDeepText;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::DTD:
            if (!reader.entityDeclarations().isEmpty())
                return kSubsetText;
            break;
        default:
            break;
        }
    }
    return QString();
}
} // namespace

QString XmlBounds::tooLargeText(qint64 size)
{
    return QStringLiteral("the XML is too large (%1 bytes, at most %2 are read)").arg(size).arg(maxBytes);
}

QString XmlBounds::refusal(const QByteArray &data)
{
    if (data.size() > maxBytes)
        return tooLargeText(data.size());
    if (const QString reason = MarkupWalk<char>(data.constData(), data.size()).refusal(); !reason.isEmpty())
        return reason;
    return streamRefusal(data);
}

QString XmlBounds::refusal(const QString &text)
{
    if (text.size() > maxBytes)
        return tooLargeText(text.size());
    if (const QString reason = walk(text); !reason.isEmpty())
        return reason;
    return streamRefusal(text);
}
