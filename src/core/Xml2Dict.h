#pragma once

#include <QDomElement>
#include <QVariantMap>

// The element's children as a map by child name, in document order (the last
// of equal names wins): a child with fewer than two child nodes maps to its
// text, any other to its own map. Attributes, comments and processing
// instructions are ignored.
QVariantMap xml2dict(const QDomElement &element);
