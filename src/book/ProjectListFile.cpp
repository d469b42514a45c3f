/*
 * Turns each "prj" element into a hash of its attributes and back. Reading takes whatever
 * attributes an element carries, while writing emits only the names the caller passes, so other
 * attributes are lost when a list is read and written again. The XML is built in memory first and
 * handed over in one piece.
 */
#include "book/ProjectListFile.h"
#include "platform/AtomicFile.h"

#include "platform/XmlReader.h"

#include <QXmlStreamWriter>

namespace {
const QString kRoot = QStringLiteral("prjs");
const QString kProjectListFileItem = QStringLiteral("prj");
} // namespace

QList<ProjectListFile::Entry> ProjectListFile::read(const QString &path)
{
    const XmlReader::Result xml = XmlReader::fromFile(path);
    QList<Entry> entries;
    // A different root gives the same empty list as a failed read, so callers cannot tell either
    // from a list without entries.
    if (!xml.ok() || xml.document.documentElement().tagName() != kRoot)
        return entries;
    for (QDomElement item = xml.document.documentElement().firstChildElement(kProjectListFileItem); !item.isNull();
         item = item.nextSiblingElement(kProjectListFileItem)) {
        Entry entry;
        const QDomNamedNodeMap attributes = item.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            entry.insert(attribute.name(), attribute.value());
        }
        entries.append(entry);
    }
    return entries;
}

bool ProjectListFile::write(const QString &path, const QStringList &attributes, const QList<Entry> &entries)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(kRoot);
    for (const Entry &entry : entries) {
        xml.writeStartElement(kProjectListFileItem);
        // The name list fixes the attribute order, which a QHash does not keep; a name the entry
        // lacks is written with an empty value.
        for (const QString &name : attributes)
            xml.writeAttribute(name, entry.value(name));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return AtomicFile::write(path, data);
}
