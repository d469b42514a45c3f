/*
 * Edits the outline tree in place and exchanges it with bookmark files. Edits among existing items
 * find the list to change through siblingsOf, which relies on the item's parent link. A drop into
 * another list goes through copyItem, which rebuilds parent links and levels for the whole
 * subtree. Import passes an `ols` element to FlashOutline::loadFromXMLElement; export wraps the
 * outline's element in a document and writes it through AtomicFile.
 */
#include "book/FlashOutlineEditing.h"

#include "book/FlashOutline.h"
#include "book/OutlineFormatError.h"
#include "platform/AtomicFile.h"
#include "platform/XmlReader.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>

namespace FlashOutlineEditing {

namespace {
const QString kUntitled = QStringLiteral("Untitled");

// QList::insert needs an index from 0 to the size, so others are clamped: 9 in a list of three
// becomes 3 and appends.
void insertAt(QList<FlashOutlineItemRef> &list, qsizetype index, const FlashOutlineItemRef &item)
{
    list.insert(std::clamp<qsizetype>(index, 0, list.size()), item);
}
} // namespace

// The reference points into the parent or the outline, so that owner must outlive its use. An item
// whose weak parent link has expired is treated as top-level.
QList<FlashOutlineItemRef> &siblingsOf(FlashOutline &outline, const FlashOutlineItemRef &item)
{
    const FlashOutlineItemRef parent = item->parent();
    return parent ? parent->childItems() : outline.items();
}

FlashOutlineItemRef addItemAfter(FlashOutline &outline, const FlashOutlineItemRef &after)
{
    auto item = std::make_shared<FlashOutlineItem>();
    item->setCaption(kUntitled);
    if (!after) {
        item->setLevel(1);
        outline.items().append(item);
        return item;
    }
    item->setPageIndex(after->pageIndex());
    item->setLevel(after->level());
    item->setParent(after->parent());
    QList<FlashOutlineItemRef> &siblings = siblingsOf(outline, after);
    // When `after` is not in the list, indexOf gives -1 and the new item goes first.
    insertAt(siblings, siblings.indexOf(after) + 1, item);
    return item;
}

FlashOutlineItemRef addChild(const FlashOutlineItemRef &parent)
{
    auto item = std::make_shared<FlashOutlineItem>();
    item->setCaption(kUntitled);
    item->setPageIndex(parent->pageIndex());
    // Set here because FlashOutlineItem::addChild links the parent but leaves the level alone.
    item->setLevel(parent->level() + 1);
    parent->addChild(item);
    return item;
}

bool moveAmongSiblings(FlashOutline &outline, const FlashOutlineItemRef &item, int offset)
{
    QList<FlashOutlineItemRef> &siblings = siblingsOf(outline, item);
    const qsizetype index = siblings.indexOf(item);
    const qsizetype other = index + offset;
    // The index needs its own check: for an item not in the list, -1 with offset 1 would give 0,
    // which looks like a valid place.
    if (index < 0 || other < 0 || other >= siblings.size())
        return false;
    siblings.swapItemsAt(index, other);
    return true;
}

void remove(FlashOutline &outline, const FlashOutlineItemRef &item)
{
    siblingsOf(outline, item).removeOne(item);
}

// Walks up the parent links from `item`; a null `item` gives false, which drop relies on for a
// top-level target.
bool isAncestorOf(const FlashOutlineItemRef &ancestor, const FlashOutlineItemRef &item)
{
    for (FlashOutlineItemRef at = item; at; at = at->parent()) {
        if (at == ancestor)
            return true;
    }
    return false;
}

// The copy knows its parent but is not yet in the parent's list; the caller has to insert it.
FlashOutlineItemRef copyItem(const FlashOutlineItemRef &item, const FlashOutlineItemRef &parent)
{
    auto copy = std::make_shared<FlashOutlineItem>();
    copy->setCaption(item->caption());
    copy->setPageIndex(item->pageIndex());
    copy->setPageUrl(item->pageUrl());
    copy->setParent(parent);
    // Must precede the loop, since each child takes its level from `copy`: under a level 2 parent
    // the copy gets 3 and its children 4.
    copy->setLevel(parent ? parent->level() + 1 : 1);
    for (const FlashOutlineItemRef &child : item->childItems())
        copy->addChild(copyItem(child, copy));
    return copy;
}

FlashOutlineItemRef drop(FlashOutline &outline, const FlashOutlineItemRef &item, const FlashOutlineItemRef &target,
                         int index)
{
    QList<FlashOutlineItemRef> &source = siblingsOf(outline, item);
    QList<FlashOutlineItemRef> &destination = target ? target->childItems() : outline.items();
    const qsizetype at = index < 0 ? 0 : index;
    if (&source == &destination) {
        const qsizetype from = source.indexOf(item);
        // Dropping below its own place: the place moves up once the item is out.
        source.removeAt(from);
        // With A, B, C, dropping A at 2 inserts it at 1 after its removal and gives B, A, C.
        insertAt(source, from < at ? at - 1 : at, item);
        return item;
    }
    // Copied before the insertion, so a drop into the item's own subtree does not make the copy
    // contain itself.
    FlashOutlineItemRef copy = copyItem(item, target);
    insertAt(destination, at, copy);
    // Removing the item when it holds the target would take the target, and the new copy with it,
    // out of the outline.
    if (!isAncestorOf(item, target))
        source.removeOne(item);
    return copy;
}

bool setFields(const FlashOutlineItemRef &item, const QString &caption, int page, const QString &url, bool isUrlLink)
{
    const int newPage = page > 0 ? page : item->pageIndex();
    const QString newUrl = isUrlLink ? url : QString();
    // Compares the values that would be stored, so a page of 0 with caption and address unchanged
    // counts as no change.
    if (item->caption() == caption && item->pageIndex() == newPage && item->pageUrl() == newUrl)
        return false;
    item->setCaption(caption);
    item->setPageIndex(newPage);
    item->setPageUrl(newUrl);
    return true;
}

bool importFile(FlashOutline &outline, const QString &path, QString *error)
{
    const XmlReader::Result xml = XmlReader::fromFile(path, XmlReader::Repair::Never);
    QDomElement root = xml.document.documentElement();
    if (root.tagName() != QLatin1String("ols"))
        root = root.firstChildElement(QStringLiteral("ols"));
    // A read error takes precedence, because a document that failed to parse may lack an outline
    // as well.
    QString reason = !xml.ok() ? xml.errorText : root.isNull() ? QStringLiteral("the file holds no outline") : QString();
    if (reason.isEmpty()) {
        try {
            outline.loadFromXMLElement(root);
        } catch (const OutlineFormatError &failure) {
            reason = failure.reason();
        }
    }
    // On success this clears an earlier message.
    if (error)
        *error = reason;
    return reason.isEmpty();
}

QString exportFile(const FlashOutline &outline, const QString &path)
{
    QString target = path;
    // Only the last suffix counts: "book.v2" becomes "book.v2.xml", while "book.XML" stays.
    if (QFileInfo(target).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) != 0)
        target += QStringLiteral(".xml");
    const QFileInfo folder(QFileInfo(target).absolutePath());
    if (!(folder.isDir() ? folder.isWritable() : QDir().mkpath(folder.absoluteFilePath())))
        return {};
    QDomDocument document;
    // Nodes are written in the order they are appended, and the XML declaration has to come before
    // the root element.
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    document.appendChild(outline.outlineXMLElement(document));
    return AtomicFile::write(target, document.toByteArray()) ? target : QString();
}

} // namespace FlashOutlineEditing
