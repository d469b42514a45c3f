/*
 * Reads the service's Items list into UploadFile records, with the parts of a file nested inside
 * it. A list that contradicts its own count is rejected as a whole.
 */
#include "online/UploadFile.h"

#include "online/ServiceXml.h"

namespace {
// Skips text and comments, so the size checks below count elements only.
QList<QDomElement> elements(const QDomElement &parent)
{
    QList<QDomElement> children;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        children.append(child);
    return children;
}

void readKeyAndValue(const QDomElement &element, UploadFile &file)
{
    for (const QDomElement &child : elements(element)) {
        // Either pair of tag names is accepted, in any letter case.
        const QString name = child.tagName().toLower();
        if (name == QLatin1String("key") || name == QLatin1String("path"))
            file.filePath = child.text();
        else if (name == QLatin1String("value") || name == QLatin1String("md5"))
            file.fileMD5 = child.text();
    }
}
} // namespace

std::optional<QList<UploadFile>> UploadFile::fileListWithXml(const QDomElement &reply)
{
    const QDomElement list = reply.firstChildElement(QStringLiteral("Items"));
    if (list.isNull())
        return std::nullopt;
    const QList<QDomElement> children = elements(list);
    const int count = ServiceXml::intValue(list.attribute(QStringLiteral("count")));
    // A count of 2 with three children gives no list, and neither does a count of 0.
    if (count == 0 || count != children.size())
        return std::nullopt;
    QList<UploadFile> files;
    for (const QDomElement &child : children) {
        UploadFile file;
        readKeyAndValue(child, file);
        const QList<QDomElement> grandChildren = elements(child);
        // A third child element holds the parts; with any other number the file has none.
        if (grandChildren.size() == 3) {
            QList<UploadFile> parts;
            for (const QDomElement &partElement : elements(grandChildren.at(2))) {
                // A part needs exactly two child elements; others are skipped without failing the
                // list.
                if (elements(partElement).size() != 2)
                    continue;
                UploadFile part;
                part.index = ServiceXml::intValue(partElement.attribute(QStringLiteral("index")));
                readKeyAndValue(partElement, part);
                parts.append(part);
            }
            file.fileParts = parts;
        }
        files.append(file);
    }
    return files;
}
