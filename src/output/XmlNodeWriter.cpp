/*
 * Copies a DOM node and its descendants to a stream writer by recursion, in document order. Other
 * node kinds, such as processing instructions or a whole document node, write nothing.
 */
#include "output/XmlNodeWriter.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QXmlStreamWriter>

void XmlNodeWriter::writeNode(QXmlStreamWriter &writer, const QDomNode &node)
{
    // Must come before isText(), which is also true for a CDATA section and would write it as
    // escaped text.
    if (node.isCDATASection()) {
        writer.writeCDATA(node.nodeValue());
    } else if (node.isText()) {
        writer.writeCharacters(node.nodeValue());
    } else if (node.isComment()) {
        writer.writeComment(node.nodeValue());
    } else if (node.isElement()) {
        const QDomElement element = node.toElement();
        writer.writeStartElement(element.tagName());
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            writer.writeAttribute(attribute.name(), attribute.value());
        }
        for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
            writeNode(writer, child);
        writer.writeEndElement();
    }
}
