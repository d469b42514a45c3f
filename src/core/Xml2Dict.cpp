/*
 * Turns the children of an XML element into a nested map, calling itself for children with more
 * than one piece of content.
 */
#include "core/Xml2Dict.h"

#include <QDomNodeList>

namespace {

bool carriesContent(const QDomNode &node)
{
    return node.isElement() || node.isText();  // CDATA sections are text too
}

int contentNodeCount(const QDomNode &node)
{
    int count = 0;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        count += carriesContent(child) ? 1 : 0;
    return count;
}

} // namespace

QVariantMap xml2dict(const QDomElement &element)
{
    QVariantMap result;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        // "<a>x</a>" gives the text "x" and "<a><b>1</b><c>2</c></a>" a map with b and c, but
        // "<a><b>1</b></a>" has a single child node and gives just "1", without the name b.
        if (contentNodeCount(child) < 2)
            result.insert(child.tagName(), child.text());
        else
            result.insert(child.tagName(), xml2dict(child));
    }
    return result;
}
