#pragma once

#include <QList>
#include <QString>

#include <memory>

class QDomDocument;
class QDomElement;

class FlashOutlineItem;
using FlashOutlineItemRef = std::shared_ptr<FlashOutlineItem>;

// One entry of the book outline: a caption, the book page it opens (from 1),
// an address for entries that open a web page, its depth and its children.
// Items live in shared pointers: a parent owns its children and each child
// keeps a weak link back, so an item the editors still hold never points at
// a parent that is gone.
//
// Its XML form is an `o` element holding, in this order, `c` (the caption as
// CDATA), `p` (page), `u` (address), `l` (level) and `ci` (the children's `o`
// elements; written even when there are none).
class FlashOutlineItem : public std::enable_shared_from_this<FlashOutlineItem>
{
public:
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int pageIndex) { m_pageIndex = pageIndex; }
    QString pageUrl() const { return m_pageUrl; }
    void setPageUrl(const QString &pageUrl) { m_pageUrl = pageUrl; }
    int level() const { return m_level; }
    void setLevel(int level) { m_level = level; }

    // The item whose children hold this one; none for top-level items.
    FlashOutlineItemRef parent() const { return m_parent.lock(); }
    void setParent(const FlashOutlineItemRef &parent) { m_parent = parent; }

    // The children in order; the editors change the list in place.
    QList<FlashOutlineItemRef> &childItems() { return m_childItems; }
    const QList<FlashOutlineItemRef> &childItems() const { return m_childItems; }
    // Appends `child` and, when this item lives in a shared pointer, makes it
    // the child's parent.
    void addChild(const FlashOutlineItemRef &child);

    // A new `o` element of `document` for this item and its subtree.
    QDomElement itemXMLElement(QDomDocument &document) const;
    // Fills this item and its subtree from an `o` element: each of `c`, `p`,
    // `u` and `l` found directly inside sets its field (a page or level that
    // is not a number reads as 0), a missing one leaves the field alone; the
    // children are replaced by those of `ci`/`o`. Throws OutlineFormatError
    // "ERROR_INIT_OUTLINE_ITEM" for any other element, changing nothing.
    void loadItemFromXMLElement(const QDomElement &element);

private:
    QString m_caption;
    int m_pageIndex = 0;
    QString m_pageUrl;
    std::weak_ptr<FlashOutlineItem> m_parent;
    QList<FlashOutlineItemRef> m_childItems;
    int m_level = 0;
};
