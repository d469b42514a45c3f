/*
 * Flattens a template's property tree into a row of `item` elements on the caller's stream writer.
 * Top-level properties go out with their plain value, and the descendants of each follow at once
 * through appendExtConfigItems(), which calls itself. For each descendant writeChildItem() chooses
 * between plain text, a file's address inside the book and CDATA for a form setting. The addresses
 * only say where files will lie; nothing is copied here, so they must match what the copying code
 * does.
 */
#include "output/ExtConfigItems.h"

#include "book/FlashTemplate.h"
#include "book/PlainName.h"
#include "book/ShareLinksItem.h"
#include "core/SystemLog.h"
#include "output/XmlNodeWriter.h"
#include "platform/AppPaths.h"
#include "platform/XmlReader.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace {
const QString kSharesFolder = QStringLiteral("files/extfiles/shares/");

bool liesInTemporaryFolder(const QString &value)
{
    const QString privateBase = AppPaths::privateTempBase();
    // The empty test matters because every string contains the empty one: without it each value
    // would count as temporary when there is no private folder.
    return value.contains(QDir::tempPath()) || (!privateBase.isEmpty() && value.contains(privateBase));
}

QString fileItemText(const FlashTemplateProperty &property)
{
    const QString value = property.value();
    const QFileInfo file(value);
    if (file.exists()) {
        // The key becomes a file name in the address, so a key that is not plain gives an empty
        // item instead of an address leading elsewhere.
        if (!PlainName::isPlain(property.key())) {
            logWarn(QStringLiteral("Template property file skipped: its key is not a plain name."));
            return QString(QLatin1String(""));
        }
        // suffix() is the part after the last dot: the key "logo" with the file "/a/b.tar.gz"
        // gives "./files/extfiles/logo.gz".
        return QStringLiteral("./files/extfiles/%1.%2").arg(property.key(), file.suffix());
    }
    // The value is no existing file here. A path in a temporary folder is dropped, while other
    // text, such as a web address, is kept as it stands.
    return liesInTemporaryFolder(value) ? QString(QLatin1String("")) : value;
}

// An element holding at least one child element, parsed from a setting's value.
QDomElement elementWithChildren(QDomDocument &document, const QString &value)
{
    XmlReader::Result xml = XmlReader::fromText(value, XmlReader::Repair::Never);
    if (!xml.ok())
        return {};
    // The tree moves into the caller's variable, so that it stays alive while the returned element
    // is read or changed.
    document = std::move(xml.document);
    const QDomElement root = document.documentElement();
    return root.firstChildElement().isNull() ? QDomElement() : root;
}

// Finds the address of a link's icon, first match first. "mail.PNG" keeps its name, whether the
// file exists or not; an existing "mail.svg" becomes "mail.png"; otherwise the icon known for the
// link's own address is taken, and failing that the bare folder.
QString shareIconAddress(const QString &icon, const QString &address)
{
    const QFileInfo file(icon);
    static const QStringList kKeptTypes = {QStringLiteral("ico"), QStringLiteral("png"), QStringLiteral("gif"),
                                           QStringLiteral("jpg")};
    if (kKeptTypes.contains(file.suffix().toLower()))
        return kSharesFolder + file.fileName();
    if (file.exists())
        return kSharesFolder + file.completeBaseName() + QLatin1String(".png");
    const QString known = iconFileForURL(address);
    if (!known.isEmpty())
        return kSharesFolder + QFileInfo(known).fileName();
    return kSharesFolder;
}

void setElementText(QDomElement &element, const QString &text)
{
    // Text may be spread over several text and CDATA nodes, so all children go before the single
    // new one is added.
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    element.appendChild(element.ownerDocument().createTextNode(text));
}

QString elementText(const QDomElement &element)
{
    QString text;
    QXmlStreamWriter writer(&text);
    XmlNodeWriter::writeNode(writer, element);
    return text;
}

// The CDATA content of a "downloads" or "setsocialsharelinks" item; null when
// the item stays empty.
QString formItemCDATA(const FlashTemplateProperty &property)
{
    const QString source = property.valueSource();
    const QString value = property.value();
    QDomDocument document;
    // Downloads are parsed only to see that they hold something and then pass on in their original
    // text. Share links are changed below and so have to be written out anew.
    if (source == QLatin1String("downloads"))
        return elementWithChildren(document, value).isNull() ? QString() : value;
    QDomElement links = elementWithChildren(document, value);
    if (links.isNull())
        return QString();
    for (QDomElement link = links.firstChildElement(); !link.isNull(); link = link.nextSiblingElement()) {
        QDomElement icon = link.firstChildElement(QStringLiteral("c"));
        // A link without a `c` element stays in the list unchanged.
        if (icon.isNull())
            continue;
        const QString address = link.firstChildElement(QStringLiteral("u")).text();
        setElementText(icon, shareIconAddress(icon.text(), address));
    }
    return elementText(links);
}

bool isFormItem(const FlashTemplateProperty &property)
{
    if (property.propertyType() != FlashTemplateProperty::pt_form_other)
        return false;
    const QString source = property.valueSource();
    // An empty downloads setting falls back to a plain item, while share links are form items even
    // when empty and then come out as an empty item.
    if (source == QLatin1String("downloads"))
        return !property.value().isEmpty();
    return source == QLatin1String("setsocialsharelinks");
}

void writeItem(QXmlStreamWriter &writer, const QString &key, const QString &text)
{
    writer.writeStartElement(QStringLiteral("item"));
    writer.writeAttribute(QStringLiteral("name"), key);
    writer.writeCharacters(text);
    writer.writeEndElement();
}
} // namespace

bool ExtConfigItems::writeExtConfig(QXmlStreamWriter &writer, const FlashTemplate &flashTemplate,
                                    const StopTest &isStop)
{
    writer.writeStartElement(QStringLiteral("extConfig"));
    for (const auto &property : flashTemplate.properties()) {
        // Asked between top-level properties only, so a property's whole subtree is written once
        // it has begun.
        if (isStop && isStop())
            return false;
        writeItem(writer, property->key(), property->value());
        appendExtConfigItems(writer, *property);
    }
    writer.writeEndElement();
    return true;
}

void ExtConfigItems::appendExtConfigItems(QXmlStreamWriter &writer, const FlashTemplateProperty &property)
{
    for (const auto &child : property.childProperties()) {
        writeChildItem(writer, *child);
        appendExtConfigItems(writer, *child);
    }
}

void ExtConfigItems::writeChildItem(QXmlStreamWriter &writer, const FlashTemplateProperty &property)
{
    if (isFormItem(property)) {
        writer.writeStartElement(QStringLiteral("item"));
        writer.writeAttribute(QStringLiteral("name"), property.key());
        const QString cdata = formItemCDATA(property);
        // Writing even an empty text closes the start tag, so the item gets a separate end tag
        // instead of the short self-closing form.
        if (cdata.isNull())
            writer.writeCharacters(QString());
        else
            writer.writeCDATA(cdata);
        writer.writeEndElement();
        return;
    }
    const bool isFile = property.propertyType() == FlashTemplateProperty::pt_file && !property.value().isEmpty();
    writeItem(writer, property.key(), isFile ? fileItemText(property) : property.value());
}
