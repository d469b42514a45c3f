#pragma once

#include "book/BookMarkTab.h"

#include <QList>
#include <QString>

class QDomDocument;
class QDomElement;

// The book's set of bookmark tabs with their common settings. In XML a `Tabs`
// element with `alpha` ("%0.2f"), `TopOrSide` when set, and one `Tab` per tab;
// the viewers read the tabs alone as "var bmtConfig = [...];".
class BookMarkTabs
{
public:
    // A new `Tabs` element of `document`.
    QDomElement tabsXMLElement(QDomDocument &document) const;
    // Takes `alpha` (not a number: 0) and `TopOrSide` when present, and
    // appends the tabs to those already held.
    void loadFromTabsElement(const QDomElement &element);
    QString scriptConfig() const { return BookMarkTab::scriptConfigOfTabs(m_tabItems); }

    float alpha() const { return m_alpha; }
    void setAlpha(float alpha) { m_alpha = alpha; }
    // "Top" or "Side"; empty until the main window sets it.
    QString topOrSide() const { return m_topOrSide; }
    void setTopOrSide(const QString &topOrSide) { m_topOrSide = topOrSide; }
    // The tabs in display order; the editor changes the list in place.
    QList<BookMarkTab> &TabItems() { return m_tabItems; }
    const QList<BookMarkTab> &TabItems() const { return m_tabItems; }

private:
    float m_alpha = 0;
    QString m_topOrSide;
    QList<BookMarkTab> m_tabItems;
};
