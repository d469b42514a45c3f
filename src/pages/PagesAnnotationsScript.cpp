/*
 * Converts a tree of page annotations into script text: an array with one array per page, holding
 * one object per annotation. pageScripts checks and, if needed, trims the tree, then scriptOfNode
 * descends through it, calling scriptOfChildren and listHolderScript, which call it in turn.
 * Attributes become quoted pairs, and repeated child elements become arrays. Commas between
 * sibling elements are mostly added by scriptOfNode itself, so its callers must know whether to
 * join the pieces or simply string them together.
 */
#include "pages/PagesAnnotationsScript.h"

#include "core/ScriptEscape.h"

#include <QDomDocument>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {
const QString kPagesAnnos = QStringLiteral("pagesAnnos");
const QString kPagesAnnotationsScriptPageAnnos = QStringLiteral("pageAnnos");
const QString kPagesAnnotationsScriptAnno = QStringLiteral("anno");

bool isText(const QDomNode &node)
{
    return node.nodeType() == QDomNode::TextNode || node.nodeType() == QDomNode::CDATASectionNode;
}

// Elements and texts; comments and processing instructions carry nothing.
QList<QDomNode> contentOf(const QDomNode &node)
{
    QList<QDomNode> children;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement() || isText(child))
            children.append(child);
    }
    return children;
}

bool haveSameName(const QDomNode &first, const QDomNode &second)
{
    return first.isElement() && second.isElement() && first.nodeName() == second.nodeName();
}

// Children that share one name, or one child named like `name` without the final "s".
bool formsList(const QList<QDomNode> &children, const QString &name)
{
    // With two or more children only the first two are compared. A single child counts as a list
    // by its name alone: one "item" inside "items" is a list, one "item" inside "box" is not.
    if (children.size() >= 2)
        return haveSameName(children.at(0), children.at(1));
    return children.size() == 1 && children.first().isElement() && children.first().nodeName() + u's' == name;
}

QString scriptKey(const QString &name)
{
    // A name such as "line-width" is no plain script identifier because of its hyphen, so it is
    // written in quotes as a key.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    if (identifier.match(name).hasMatch())
        return name;
    return u'"' + escapeTextForScript(name, QLatin1Char('"')) + u'"';
}

QString scriptText(const QString &text)
{
    return escapeTextForScript(text, QLatin1Char('"'));
}

QString pair(const QString &name, const QString &scriptValue)
{
    return scriptKey(name) + QStringLiteral(":\"") + scriptValue + u'"';
}

// A text node as it stands in XML, so that entities in it are decoded once.
QString scriptTextOfNode(const QDomNode &text)
{
    QString xml = text.nodeValue();
    // The ampersand must be replaced first; done later, it would also change the ampersands that
    // the other two replacements bring in.
    xml.replace(u'&', QLatin1String("&amp;")).replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
    return scriptText(xml);
}

QStringList orderedAttributeNames(const QDomElement &element)
{
    static const QStringList systemOrder = {QStringLiteral("annotype"), QStringLiteral("triggerEventType"),
                                            QStringLiteral("actionType"), QStringLiteral("x"),
                                            QStringLiteral("y"), QStringLiteral("width"),
                                            QStringLiteral("height")};
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList names;
    for (int i = 0; i < attributes.count(); ++i)
        names.append(attributes.item(i).nodeName());
    // The attribute map has no dependable order, so sorting keeps the output the same from run to
    // run. Names in the list above come first in that order, the others follow alphabetically:
    // width, alpha, annotype becomes annotype, width, alpha.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const qsizetype rankA = systemOrder.contains(a) ? systemOrder.indexOf(a) : systemOrder.size();
        const qsizetype rankB = systemOrder.contains(b) ? systemOrder.indexOf(b) : systemOrder.size();
        return rankA != rankB ? rankA < rankB : a < b;
    });
    return names;
}

bool holdsOnlyElementsNamed(const QDomNode &parent, const QString &name)
{
    // A parent without children passes, so an empty page does not force a copy of the tree.
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement() || child.nodeName() != name)
            return false;
    }
    return true;
}

// Whether `root` holds only `childName` elements, each holding only
// `grandchildName` elements.
bool holdsOnlyChildrenNamed(const QDomNode &root, const QString &childName, const QString &grandchildName)
{
    if (!holdsOnlyElementsNamed(root, childName))
        return false;
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!holdsOnlyElementsNamed(child, grandchildName))
            return false;
    }
    return true;
}

void keepOnlyChildrenNamed(QDomNode &parent, const QString &name)
{
    for (QDomNode child = parent.lastChild(); !child.isNull();) {
        // Fetched before the removal, because a removed node no longer knows its siblings.
        const QDomNode previous = child.previousSibling();
        if (!child.isElement() || child.nodeName() != name)
            parent.removeChild(child);
        child = previous;
    }
}
} // namespace

// With no pages to write this gives "[];", still a complete array.
QString PagesAnnotationsScript::scriptOf(const QDomElement &pagesAnnos)
{
    const QStringList pages = pageScripts(pagesAnnos);
    return u'[' + pages.join(u',') + QStringLiteral("];");
}

QStringList PagesAnnotationsScript::pageScripts(const QDomElement &pagesAnnos)
{
    if (pagesAnnos.isNull() || pagesAnnos.tagName() != kPagesAnnos)
        return {};
    // Pages hold only annotations and the root only pages, as the system
    // writes them; a tree with anything else is converted from a trimmed copy.
    QDomDocument document;
    // QDomNode is a handle onto the caller's tree, not a copy. Trimming through it would change
    // that tree, so the nodes are imported into the local document first, which has to live as
    // long as root is used.
    QDomNode root = pagesAnnos;
    if (!holdsOnlyChildrenNamed(root, kPagesAnnotationsScriptPageAnnos, kPagesAnnotationsScriptAnno)) {
        root = document.appendChild(document.importNode(pagesAnnos, true));
        keepOnlyChildrenNamed(root, kPagesAnnotationsScriptPageAnnos);
        for (QDomNode page = root.firstChild(); !page.isNull(); page = page.nextSibling())
            keepOnlyChildrenNamed(page, kPagesAnnotationsScriptAnno);
    }
    bool hasAnno = false;
    // Whatever children a page has by now are annotations, so having one is enough. If no page has
    // any, the result is an empty list and not a row of empty arrays.
    for (QDomNode page = root.firstChild(); !page.isNull() && !hasAnno; page = page.nextSibling())
        hasAnno = page.hasChildNodes();
    if (!hasAnno)
        return {};
    QStringList pages;
    // A page without annotations still adds "[]", which keeps every later page at its own position
    // in the array.
    for (QDomNode page = root.firstChild(); !page.isNull(); page = page.nextSibling())
        pages.append(scriptOfNode(page));
    return pages;
}

// Writes one element with all that is below it. The form depends on its name, its content and its
// siblings: an item of a list has no key, since the array around it carries the key, while other
// elements are written as key and value.
QString PagesAnnotationsScript::scriptOfNode(const QDomNode &node)
{
    // A text beside elements has no key to go with: it is left out rather
    // than written into the script unquoted.
    if (!node.isElement())
        return QString();
    const QDomElement element = node.toElement();
    const QString name = element.tagName();
    const QDomNode parent = element.parentNode();
    // Returns before the comma step at the end, because pageScripts hands the pages out separately
    // and scriptOf joins them.
    if (name == kPagesAnnotationsScriptPageAnnos)
        return u'[' + scriptOfChildren(element) + u']';
    // Elements other than annotations have a meaning only inside an annotation; directly below a
    // page or the document they give nothing.
    if (name != kPagesAnnotationsScriptAnno && (parent.isNull() || parent.isDocument() || parent.nodeName() == kPagesAnnotationsScriptPageAnnos))
        return QString();

    const QList<QDomNode> siblings = contentOf(parent);
    const QList<QDomNode> children = contentOf(element);
    // The same test the parent goes through as a list holder, applied to the same children, so
    // both agree on whether an array is being written.
    const bool listItem = formsList(siblings, parent.nodeName());
    const bool hasAttributes = element.attributes().count() > 0;
    const QString key = scriptKey(name);
    QString script;
    // Annotations are braced without a key wherever they stand, as entries of their page's array.
    if (name == kPagesAnnotationsScriptAnno) {
        // Without attributes there is nothing to put a comma after.
        const QString attributes = scriptOfAttributes(element);
        script = u'{' + (attributes.isEmpty() ? QString() : attributes + u',') + scriptOfChildren(element) + u'}';
    } else if (formsList(children, name)) {
        script = listHolderScript(element);
    } else if (!children.isEmpty() && children.first().isElement()) {
        const QString inner = hasAttributes ? scriptOfAttributes(element) + u',' + scriptOfChildren(element)
                                            : scriptOfChildren(element);
        script = listItem ? u'{' + inner + u'}' : key + QStringLiteral(":{") + inner + u'}';
    } else if (!children.isEmpty()) {
        // An element holding text becomes a single pair: a "title" with the text Hello gives
        // title:"Hello", in braces when it is a list item.
        const QString value = pair(name, scriptTextOfNode(children.first()));
        script = listItem ? u'{' + value + u'}' : value;
    } else {
        // An empty element inside a list is braced like any other list item,
        // so the array stays a valid script.
        const QString value = hasAttributes ? scriptOfAttributes(element) : pair(name, QString());
        if (listItem)
            script = u'{' + value + u'}';
        else
            script = hasAttributes ? key + QStringLiteral(":{") + value + u'}' : value;
    }
    // The comma follows every sibling but the last, judged among elements and texts only, so a
    // trailing XML comment does not cause one. scriptOfChildren relies on this and adds no
    // separators.
    if (!siblings.isEmpty() && siblings.last() != element)
        script += u',';
    return script;
}

// Writes an element whose children form a list, with the array keyed by the first child's name. A
// "points" with two "point" children whose x is 1 and 2 gives points:{point:[{x:"1"},{x:"2"}]}.
QString PagesAnnotationsScript::listHolderScript(const QDomElement &element)
{
    const QList<QDomNode> children = contentOf(element);
    const QString itemKey = scriptKey(children.first().nodeName());
    // With attributes of its own, the holder puts them before the array and leaves the items and
    // their commas to scriptOfNode. Without them, the items are put together below and joined
    // here.
    if (element.attributes().count() > 0) {
        return scriptKey(element.tagName()) + QStringLiteral(":{") + scriptOfAttributes(element) + u',' + itemKey
               + QStringLiteral(":[") + scriptOfChildren(element) + QStringLiteral("]}");
    }
    QStringList items;
    for (const QDomNode &child : children) {
        const QDomElement item = child.toElement();
        const bool itemHasAttributes = !item.isNull() && item.attributes().count() > 0;
        const bool itemHasChildren = !contentOf(child).isEmpty();
        QString text = QStringLiteral("{");
        if (itemHasAttributes)
            text += scriptOfAttributes(item);
        // The comma is needed only between the two parts; an item with neither becomes "{}".
        if (itemHasAttributes && itemHasChildren)
            text += u',';
        if (itemHasChildren)
            text += scriptOfChildren(item);
        items.append(text + u'}');
    }
    return scriptKey(element.tagName()) + QStringLiteral(":{") + itemKey + QStringLiteral(":[") + items.join(u',')
           + QStringLiteral("]}");
}

QString PagesAnnotationsScript::scriptOfChildren(const QDomElement &element)
{
    const QList<QDomNode> children = contentOf(element);
    // A lone text is written under the element's own name, as scriptOfNode returns nothing for a
    // text.
    if (children.size() == 1 && !children.first().isElement())
        return pair(element.tagName(), scriptTextOfNode(children.first()));
    QString script;
    for (const QDomNode &child : children)
        script += scriptOfNode(child);
    return script;
}

// Every value is written as a quoted string, numbers too: x="5" becomes x:"5". The result is empty
// when there are no attributes, so callers check for that before adding a comma after it.
QString PagesAnnotationsScript::scriptOfAttributes(const QDomElement &element)
{
    QStringList pairs;
    for (const QString &name : orderedAttributeNames(element))
        pairs.append(pair(name, scriptText(element.attribute(name))));
    return pairs.join(u',');
}
