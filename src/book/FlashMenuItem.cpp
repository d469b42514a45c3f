/*
 * Converts book-menu entries to XML and back. Reading starts in parseByXmlString, which accepts a
 * `menus` root and hands each `menu` to parseXmlMenuItem; writing runs from xmlStringOf through
 * generateFlashMenuXmlBy to xmlMenuItem. Both directions translate the type through
 * FlashMenuTypes, where a type number is simply a position in the list.
 */
#include "book/FlashMenuItem.h"

#include "core/AppUtility.h"
#include "platform/XmlReader.h"

#include <QDomDocument>

// The order must match FlashMenuItem::Type and FlashMenuDispNames. These names are also the stored
// element names, so after renaming one, entries saved under the old name would read as "share".
const QStringList FlashMenuTypes = {QStringLiteral("share"), QStringLiteral("copyBookUrl"),
    QStringLiteral("copyEmbedHtml"), QStringLiteral("goToPage"), QStringLiteral("url")};
const QStringList FlashMenuDispNames = {QStringLiteral("Share"), QStringLiteral("Copy book URL"),
    QStringLiteral("Copy embed html"), QStringLiteral("Go to Page"), QStringLiteral("Open URL")};

QString flashMenuDispName(int index)
{
    return index >= 0 && index < FlashMenuDispNames.size() ? FlashMenuDispNames.at(index) : QString();
}

QString flashMenuTypeName(int index)
{
    return index >= 0 && index < FlashMenuTypes.size() ? FlashMenuTypes.at(index) : QString();
}

int indexOfFlashMenuType(const QString &name)
{
    return int(FlashMenuTypes.indexOf(name));
}

namespace {
// Writing and reading share this test, so for the other types the content is neither stored nor
// overwritten.
bool hasContent(int type)
{
    return type == FlashMenuItem::GoToPage || type == FlashMenuItem::Url;
}
} // namespace

QDomElement FlashMenuItem::xmlMenuItem(QDomDocument &document)
{
    // Corrected before the lookup below, which would otherwise give createElement a null name:
    // type 7 becomes 0 and is written as "share".
    if (flashMenuTypeName(m_type).isNull())
        m_type = Share;
    QDomElement menu = document.createElement(QStringLiteral("menu"));
    menu.appendChild(AppUtility::getCDATA(document, m_caption, QStringLiteral("title")));
    QDomElement action = document.createElement(QStringLiteral("action"));
    QDomElement kind = document.createElement(flashMenuTypeName(m_type));
    if (hasContent(m_type) && !m_content.isEmpty())
        kind.appendChild(document.createTextNode(m_content));
    action.appendChild(kind);
    menu.appendChild(action);
    return menu;
}

void FlashMenuItem::parseXmlMenuItem(const QDomElement &element)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("title")) {
            m_caption = child.text();
        } else if (child.tagName() == QLatin1String("action")) {
            const QDomElement kind = child.firstChildElement();
            // An `action` without a child element leaves type and content as they were.
            if (kind.isNull())
                continue;
            // An unknown name gives -1, which is raised to 0 (Share); "goToPage" gives 3.
            m_type = qMax(0, indexOfFlashMenuType(kind.tagName()));
            if (hasContent(m_type))
                m_content = kind.text();
        }
    }
}

QList<FlashMenuItem> FlashMenuItem::parseByXmlString(const QString &text)
{
    QList<FlashMenuItem> items;
    if (text.isEmpty())
        return items;
    // Unescaping only a text that is no list as it stands keeps a "&lt;"
    // inside the captions of a plain list as it was.
    XmlReader::Result xml = XmlReader::fromText(text);
    if (!xml.ok() || xml.document.documentElement().tagName() != QLatin1String("menus")) {
        QString unescaped = text;
        // Just the angle brackets are replaced; "&amp;" stays for the parser to decode.
        unescaped.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        xml = XmlReader::fromText(unescaped);
    }
    const QDomElement root = xml.document.documentElement();
    if (!xml.ok() || root.tagName() != QLatin1String("menus"))
        return items;
    for (QDomElement child = root.firstChildElement(QStringLiteral("menu")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("menu"))) {
        FlashMenuItem item;
        item.parseXmlMenuItem(child);
        items.append(item);
    }
    return items;
}

QDomElement FlashMenuItem::generateFlashMenuXmlBy(QList<FlashMenuItem> &items, QDomDocument &document)
{
    QDomElement menus = document.createElement(QStringLiteral("menus"));
    for (FlashMenuItem &item : items)
        menus.appendChild(item.xmlMenuItem(document));
    return menus;
}

// The list is taken by value because writing may correct a type; the caller's entries stay
// unchanged.
QString FlashMenuItem::xmlStringOf(QList<FlashMenuItem> items)
{
    QDomDocument document;
    document.appendChild(generateFlashMenuXmlBy(items, document));
    return document.toString(-1).trimmed();
}

void PrintTo(const FlashMenuItem &item, std::ostream *out)
{
    *out << '{' << item.caption().toStdString() << ", " << item.type() << ", " << item.content().toStdString() << '}';
}
