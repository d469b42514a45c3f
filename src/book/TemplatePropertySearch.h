#pragma once

#include "book/FlashTemplateProperty.h"

#include <QList>
#include <QString>
#include <QStringList>

// The properties of a template that a search text finds, as a tree of
// references into the template (nothing is copied, so an edit made on a found
// row is an edit of the template). A property matches when its title,
// alternative title or description contains the text, letter case ignored.
// A match keeps its matching descendants under it; a match below a property
// that does not match is lifted to the top, where the matches of a branch
// come before the matching property that holds them. A lifted match names
// the groups it was lifted out of, since two settings may share a title (one
// for wide screens, one for small ones).
namespace TemplatePropertySearch {

struct Hit
{
    FlashTemplateProperty *property = nullptr;
    QList<Hit> children;
    // Titles of the properties above a lifted match, outermost first; empty
    // for a match that stays under its parent and for the unsearched tree.
    QStringList groups;
};

// Whether the text means "no search": empty, or "*".
bool isShowAll(const QString &text);
bool matches(const FlashTemplateProperty &property, const QString &text);
QList<Hit> search(const FlashTemplateProperty::Children &properties, const QString &text);

} // namespace TemplatePropertySearch
