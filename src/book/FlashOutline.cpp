/*
 * Loads the book outline from XML, writes it back and renders it as viewer script. The top level
 * is handled here and the subtrees by recursion: FlashOutlineItem does it for XML, while
 * scriptOfItems and scriptFromOutlineItem call each other for the script until an item has no
 * children.
 */
#include "book/FlashOutline.h"

#include "book/OutlineFormatError.h"
#include "core/ScriptEscape.h"

#include <QDomDocument>
#include <QStringList>

namespace {
QString scriptOfItems(const QList<FlashOutlineItemRef> &items)
{
    QStringList objects;
    for (const FlashOutlineItemRef &item : items) {
        // A null entry would add an empty text and so leave a stray comma in the joined script.
        if (item)
            objects.append(FlashOutline::scriptFromOutlineItem(item.get()));
    }
    return objects.join(QLatin1Char(','));
}
} // namespace

void FlashOutline::loadFromXMLElement(const QDomElement &element)
{
    if (element.tagName() != QLatin1String("ols"))
        throw OutlineFormatError(QStringLiteral("ERROR_INIT_OUTLINES"), QStringLiteral("Not a flash outline"));
    // Collected aside and assigned at the end, so an exception on the way leaves m_items
    // untouched.
    QList<FlashOutlineItemRef> items;
    for (QDomElement itemElement = element.firstChildElement(QStringLiteral("o")); !itemElement.isNull();
         itemElement = itemElement.nextSiblingElement(QStringLiteral("o"))) {
        auto item = std::make_shared<FlashOutlineItem>();
        item->loadItemFromXMLElement(itemElement);
        items.append(item);
    }
    m_items = items;
}

QDomElement FlashOutline::outlineXMLElement(QDomDocument &document) const
{
    QDomElement outline = document.createElement(QStringLiteral("ols"));
    for (const FlashOutlineItemRef &item : m_items) {
        if (item)
            outline.appendChild(item->itemXMLElement(document));
    }
    return outline;
}

QString FlashOutline::scriptFromOutline(const FlashOutline *outline)
{
    if (!outline)
        return QString();
    return QStringLiteral("var ols=[") + scriptOfItems(outline->items()) + QStringLiteral("];");
}

// For example, caption A on page 3, level 1, without children gives
// {caption:"A",page:"3",level:"1",children:[]}.
QString FlashOutline::scriptFromOutlineItem(const FlashOutlineItem *item)
{
    if (!item)
        return QString();
    // One pass of arg(): a caption holding "%2" must stay as it is.
    return QStringLiteral("{caption:\"%1\",page:\"%2\",level:\"%3\",children:[%4]}")
        .arg(escapeTextForScript(item->caption(), QLatin1Char('"')), QString::number(item->pageIndex()),
             QString::number(item->level()), scriptOfItems(item->childItems()));
}
