/*
 * Turns an outline entry and its subtree into `o` elements and back, recursing in both directions.
 * Caption and address pass through XmlLegalText on the way out; page and level pass through
 * StoredValue on the way in. Loading attaches children with addChild, so the entry must already
 * live in a shared pointer for them to know their parent.
 */
#include "book/FlashOutlineItem.h"

#include "book/OutlineFormatError.h"
#include "book/XmlLegalText.h"
#include "core/AppUtility.h"
#include "core/StoredValue.h"

#include <QDomDocument>

namespace {
QDomElement textElement(QDomDocument &document, const QString &name, const QString &text)
{
    QDomElement element = document.createElement(name);
    // Empty text still gives an empty element; on loading, an empty `u` therefore clears the
    // address, whereas a missing one would keep it.
    if (!text.isEmpty())
        element.appendChild(document.createTextNode(XmlLegalText::of(text)));
    return element;
}

int numberOf(const QDomElement &element)
{
    return StoredValue::leadingInteger(element.text()).value_or(0);
}
} // namespace

void FlashOutlineItem::addChild(const FlashOutlineItemRef &child)
{
    if (!child)
        return;
    // Outside a shared pointer weak_from_this gives an empty link instead of throwing, and the
    // child then looks top-level. The child's level and any list it already sits in are not
    // touched.
    child->m_parent = weak_from_this();
    m_childItems.append(child);
}

QDomElement FlashOutlineItem::itemXMLElement(QDomDocument &document) const
{
    QDomElement item = document.createElement(QStringLiteral("o"));
    item.appendChild(AppUtility::getCDATA(document, XmlLegalText::of(m_caption), QStringLiteral("c")));
    item.appendChild(textElement(document, QStringLiteral("p"), QString::number(m_pageIndex)));
    item.appendChild(textElement(document, QStringLiteral("u"), m_pageUrl));
    item.appendChild(textElement(document, QStringLiteral("l"), QString::number(m_level)));
    QDomElement children = document.createElement(QStringLiteral("ci"));
    for (const FlashOutlineItemRef &child : m_childItems) {
        if (child)
            children.appendChild(child->itemXMLElement(document));
    }
    item.appendChild(children);
    return item;
}

void FlashOutlineItem::loadItemFromXMLElement(const QDomElement &element)
{
    if (element.tagName() != QLatin1String("o"))
        throw OutlineFormatError(QStringLiteral("ERROR_INIT_OUTLINE_ITEM"), QStringLiteral("Not a flash outline item"));

    if (const QDomElement caption = element.firstChildElement(QStringLiteral("c")); !caption.isNull())
        m_caption = caption.text();
    if (const QDomElement page = element.firstChildElement(QStringLiteral("p")); !page.isNull())
        m_pageIndex = numberOf(page);
    if (const QDomElement url = element.firstChildElement(QStringLiteral("u")); !url.isNull())
        m_pageUrl = url.text();
    if (const QDomElement level = element.firstChildElement(QStringLiteral("l")); !level.isNull())
        m_level = numberOf(level);

    // Without a `ci` element the lookups below give null elements, the loop does not run and the
    // item ends up without children.
    m_childItems.clear();
    const QDomElement children = element.firstChildElement(QStringLiteral("ci"));
    for (QDomElement childElement = children.firstChildElement(QStringLiteral("o")); !childElement.isNull();
         childElement = childElement.nextSiblingElement(QStringLiteral("o"))) {
        // Created in a shared pointer before loading, so that its own children can link back to
        // it.
        auto child = std::make_shared<FlashOutlineItem>();
        child->loadItemFromXMLElement(childElement);
        addChild(child);
    }
}
