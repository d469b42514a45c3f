#pragma once

#include "book/FlashOutlineItem.h"

#include <QList>
#include <QString>

class FlashOutline;

// The edits the bookmarks tab makes to a book outline: new items and
// children, moves among siblings, drops anywhere in the tree, removal, and
// the bookmark file ("ols" in an XML document) it imports and exports.
// Every item keeps its level and parent consistent with its place.
namespace FlashOutlineEditing {

// The list an item sits in: its parent's children or the top-level items.
QList<FlashOutlineItemRef> &siblingsOf(FlashOutline &outline, const FlashOutlineItemRef &item);

// A new "Untitled" item: after `after` (same parent, level and page), or
// appended at the top level (page 0, level 1) when `after` is null.
FlashOutlineItemRef addItemAfter(FlashOutline &outline, const FlashOutlineItemRef &after);
// A new "Untitled" last child of `parent`, on its page.
FlashOutlineItemRef addChild(const FlashOutlineItemRef &parent);
// Swaps the item with its sibling before (offset -1) or after (+1); false at the end of the list.
bool moveAmongSiblings(FlashOutline &outline, const FlashOutlineItemRef &item, int offset);
void remove(FlashOutline &outline, const FlashOutlineItemRef &item);

// Whether `ancestor` is `item` or holds it somewhere below.
bool isAncestorOf(const FlashOutlineItemRef &ancestor, const FlashOutlineItemRef &item);
// A deep copy under `parent` (null: top level) with the levels below it.
FlashOutlineItemRef copyItem(const FlashOutlineItemRef &item, const FlashOutlineItemRef &parent);
// Drops `item` at `index` of `target`'s children (null target: the top
// level; a negative index: first child). Within one list it moves; into
// another list a copy goes there and the item leaves its place, except when
// the target lies in the item's own subtree: then the item stays and the
// copy is added. Answers the item now at the drop place.
FlashOutlineItemRef drop(FlashOutline &outline, const FlashOutlineItemRef &item, const FlashOutlineItemRef &target,
                         int index);

// Stores caption, page and address (the address only for an address link);
// a page of 0 or less keeps the item's page. False when nothing changed.
bool setFields(const FlashOutlineItemRef &item, const QString &caption, int page, const QString &url, bool isUrlLink);

// The outline of a bookmark file: its root "ols" element or the root's
// first "ols" child. False, the outline unchanged and `error` saying why,
// when the file is unreadable, not XML (or beyond what is read from
// outside) or has no outline.
bool importFile(FlashOutline &outline, const QString &path, QString *error = nullptr);
// Writes the outline as a bookmark file; ".xml" is appended to a name
// without that extension (in any case). Answers the path written, or
// nothing when the folder cannot be made or the file written.
QString exportFile(const FlashOutline &outline, const QString &path);

} // namespace FlashOutlineEditing
