/*
 * Writes the tab set with its shared settings as one XML element and reads it back, leaving the
 * individual tabs to BookMarkTab.
 */
#include "book/BookMarkTabs.h"

#include "book/XmlLegalText.h"

#include <QDomDocument>

QDomElement BookMarkTabs::tabsXMLElement(QDomDocument &document) const
{
    QDomElement tabs = document.createElement(QStringLiteral("Tabs"));
    // An alpha of 0.5 is written as "0.50"; further decimals are lost in the round trip.
    tabs.setAttribute(QStringLiteral("alpha"), QString::number(m_alpha, 'f', 2));
    if (!m_topOrSide.isEmpty())
        tabs.setAttribute(QStringLiteral("TopOrSide"), XmlLegalText::of(m_topOrSide));
    for (const BookMarkTab &tab : m_tabItems)
        tabs.appendChild(BookMarkTab::addItem(document, tab));
    return tabs;
}

void BookMarkTabs::loadFromTabsElement(const QDomElement &element)
{
    if (element.hasAttribute(QStringLiteral("alpha"))) {
        bool ok = false;
        const float alpha = element.attribute(QStringLiteral("alpha")).trimmed().toFloat(&ok);
        m_alpha = ok ? alpha : 0;
    }
    if (element.hasAttribute(QStringLiteral("TopOrSide")))
        m_topOrSide = element.attribute(QStringLiteral("TopOrSide"));
    // Loading twice into one object doubles its tabs; clear TabItems() first to replace them.
    BookMarkTab::parseTabs(element, m_tabItems);
}
