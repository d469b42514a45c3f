/*
 * Turns page-edge tabs into XML elements and back, and into the script text that the viewer reads.
 * Colours are checked on the way out, in both the XML and the script, while reading stores them as
 * found, so a bad colour can sit in a tab until it is written.
 */
#include "book/BookMarkTab.h"

#include "book/XmlLegalText.h"
#include "core/AppUtility.h"
#include "core/ColorText.h"
#include "core/ScriptEscape.h"
#include "core/StoredValue.h"

#include <QDomDocument>
#include <QStringList>

namespace {
// Only a real colour text reaches the viewer's style sheet or the XML.
QString checkedColor(const QString &color)
{
    return ColorText::isColorText(color) ? color : QString();
}
} // namespace

QDomElement BookMarkTab::addItem(QDomDocument &document, const BookMarkTab &tab)
{
    // The caption goes through XmlLegalText for the XML alone; the tab itself and the script keep
    // the text as set.
    QDomElement element = AppUtility::getCDATA(document, XmlLegalText::of(tab.caption()), QStringLiteral("Tab"));
    element.setAttribute(QStringLiteral("pageIndex"), QString::number(tab.pageIndex()));
    if (const QString color = checkedColor(tab.color()); !color.isEmpty())
        element.setAttribute(QStringLiteral("color"), color);
    return element;
}

void BookMarkTab::parseTabs(const QDomElement &tabs, QList<BookMarkTab> &items)
{
    for (QDomElement element = tabs.firstChildElement(QStringLiteral("Tab")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("Tab"))) {
        BookMarkTab tab;
        // Text from which no integer can be read also gives page 0.
        if (element.hasAttribute(QStringLiteral("pageIndex")))
            tab.setPageIndex(StoredValue::leadingInteger(element.attribute(QStringLiteral("pageIndex"))).value_or(0));
        if (element.hasAttribute(QStringLiteral("color")))
            tab.setColor(element.attribute(QStringLiteral("color")));
        tab.setCaption(element.text());
        items.append(tab);
    }
}

// Page 3, colour 0xFF0000 and caption A give {caption:"A",pageIndex:3,color: "#FF0000"}; an empty
// list gives "var bmtConfig = [];", still a valid script.
QString BookMarkTab::scriptConfigOfTabs(const QList<BookMarkTab> &items)
{
    QStringList objects;
    for (const BookMarkTab &tab : items) {
        // One pass of arg(): a caption holding "%2" must stay as it is.
        objects.append(QStringLiteral("{caption:\"%1\",pageIndex:%2,color: \"%3\"}")
                           .arg(escapeTextForScript(tab.caption(), QLatin1Char('"')),
                                QString::number(tab.pageIndex()),
                                checkedColor(tab.color()).replace(QLatin1String("0x"), QLatin1String("#"))));
    }
    return QStringLiteral("var bmtConfig = [") + objects.join(QLatin1Char(',')) + QStringLiteral("];");
}
