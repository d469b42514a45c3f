/*
 * Converts share-menu entries between objects and XML, and finds a logo for an address. Reading
 * goes from text to a root element and then hands each entry element to a fresh item; writing
 * builds the same structure in a document the caller supplies. The host key computed here is also
 * what the logo search splits into labels. The selected flag is not part of the XML, so it is lost
 * in a round trip.
 */
#include "book/ShareLinksItem.h"

#include "book/FolderListing.h"
#include "core/AppUtility.h"
#include "platform/AppPaths.h"
#include "platform/XmlReader.h"

#include <QDomDocument>

namespace {
// The address a new entry starts with until the user types one.
const QString kDefaultLink = QStringLiteral("https://example.com/");

// A text node lets the DOM escape characters such as "&" in an address when the document is
// written.
QDomElement shareLinksItemTextElement(QDomDocument &document, const QString &name, const QString &text)
{
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(text));
    return element;
}
} // namespace

QString shareLinsLogoInAppPath()
{
    // The trailing slash is part of the result, since callers append a file name directly.
    return AppPaths::resourcePath(QStringLiteral("dataFiles/Shares")) + QLatin1Char('/');
}

QString iconFileForURL(const QString &address)
{
    const QStringList files = FolderListing::relativeFilePaths(shareLinsLogoInAppPath());
    for (const QString &label : ShareLinksItem::hostKey(address).split(QLatin1Char('.'))) {
        const QString icon = label + QStringLiteral(".ico");
        if (files.contains(icon))
            return shareLinsLogoInAppPath() + icon;
    }
    return QString();
}

QString ShareLinksItem::hostKey(const QString &address)
{
    QString host = address;
    const qsizetype scheme = host.indexOf(QStringLiteral("://"));
    // The scheme has to go first, or the search for "/" would stop inside "://".
    if (scheme >= 0)
        host = host.mid(scheme + 3);
    const qsizetype slash = host.indexOf(QLatin1Char('/'));
    return slash >= 0 ? host.left(slash) : host;
}

ShareLinksItem::ShareLinksItem()
    : m_links(kDefaultLink)
{
}

QDomElement ShareLinksItem::xmlElement(QDomDocument &document) const
{
    QDomElement item = document.createElement(QStringLiteral("i"));
    item.appendChild(AppUtility::getCDATA(document, m_title, QStringLiteral("t")));
    item.appendChild(shareLinksItemTextElement(document, QStringLiteral("u"), m_links));
    item.appendChild(shareLinksItemTextElement(document, QStringLiteral("c"), m_logo));
    return item;
}

void ShareLinksItem::parseShareLinksItemFromXml(const QDomElement &element)
{
    if (element.tagName() != QLatin1String("i"))
        return;
    // A child that is absent leaves its field as it was, so a new item without "u" keeps the
    // default link.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("t"))
            m_title = child.text();
        else if (child.tagName() == QLatin1String("u"))
            m_links = child.text();
        else if (child.tagName() == QLatin1String("c"))
            m_logo = child.text();
    }
}

QList<ShareLinksItem> ShareLinksItem::parseByXmlString(const QString &text)
{
    QList<ShareLinksItem> items;
    if (text.isEmpty())
        return items;
    // Values are sometimes stored escaped as a whole. Unescaping only such a
    // text keeps a "&lt;" inside the entries of a plain list as it was.
    XmlReader::Result xml = XmlReader::fromText(text);
    // The root is tested as well as the parse result, so text that parses into something else also
    // gets the second try. "&lt;r&gt;&lt;/r&gt;" becomes "<r></r>" there.
    if (!xml.ok() || xml.document.documentElement().tagName() != QLatin1String("r")) {
        QString unescaped = text;
        // "&amp;" is left alone: unescaping it would put bare ampersands into addresses and break
        // the second parse.
        unescaped.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        xml = XmlReader::fromText(unescaped);
    }
    const QDomElement root = xml.document.documentElement();
    if (!xml.ok() || root.tagName() != QLatin1String("r"))
        return items;
    for (QDomElement child = root.firstChildElement(QStringLiteral("i")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("i"))) {
        ShareLinksItem item;
        item.parseShareLinksItemFromXml(child);
        items.append(item);
    }
    return items;
}

// The list element is returned unattached; the caller must append it to the document for it to
// appear in the output.
QDomElement ShareLinksItem::generateShareLinksToXml(const QList<ShareLinksItem> &items, QDomDocument &document)
{
    QDomElement list = document.createElement(QStringLiteral("r"));
    for (const ShareLinksItem &item : items)
        list.appendChild(item.xmlElement(document));
    return list;
}
