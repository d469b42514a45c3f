#pragma once

#include "book/FlashOutlineItem.h"

#include <QList>
#include <QString>

class QDomDocument;
class QDomElement;

// The book's outline (its bookmarks): the top-level items in order, each with
// its subtree. Stored as an `ols` element holding one `o` per top-level item,
// and written for the viewers as the script "var ols=[...];".
class FlashOutline
{
public:
    FlashOutline() = default;
    virtual ~FlashOutline() = default;
    FlashOutline(const FlashOutline &) = delete;
    FlashOutline &operator=(const FlashOutline &) = delete;

    // Replaces the items with those of an `ols` element (its `o` children, in
    // order, without parent). Throws OutlineFormatError "ERROR_INIT_OUTLINES"
    // for any other element, leaving the items as they were.
    void loadFromXMLElement(const QDomElement &element);
    // A new `ols` element of `document`.
    QDomElement outlineXMLElement(QDomDocument &document) const;

    // "var ols=[...];" with one object per top-level item; empty without an outline.
    static QString scriptFromOutline(const FlashOutline *outline);
    // The item's script object with its children: caption (escaped for a
    // double-quoted script string), page and level as quoted texts; the
    // address is not part of it. Empty without an item.
    static QString scriptFromOutlineItem(const FlashOutlineItem *item);

    // The top-level items; the editors change the list in place.
    QList<FlashOutlineItemRef> &items() { return m_items; }
    const QList<FlashOutlineItemRef> &items() const { return m_items; }
    // The wide-page mode of the import that made the outline (0 none, 1
    // detected spreads, 2 every page a spread); kept for the callers.
    int detectWidePage() const { return m_detectWidePage; }
    void setDetectWidePage(int mode) { m_detectWidePage = mode; }

private:
    int m_detectWidePage = 0;
    QList<FlashOutlineItemRef> m_items;
};
