#pragma once

#include <QString>
#include <QStringList>

class QDomElement;
class QDomNode;

// The script form of a `pagesAnnos` tree for the mobile viewer: an array with
// one inner array per page (empty pages stay in place as "[]") holding one
// object per `anno`, "[];" when no page has an annotation. Elements become
// keys, attributes and texts become double-quoted values, and an element
// whose children share one name, or that holds a single child named like
// itself without the final "s", becomes a list. The page editor may return
// elements of its own; any tree converts by the same rules.
//
// Every value goes through escapeTextForScript, and a name that is not a
// plain script identifier is written quoted, so nothing taken from a PDF or
// the editor can end the script string or add code. Attributes follow the
// order the system writes its own (annotype, triggerEventType, actionType, x,
// y, width, height), then the others by name: the XML reader keeps no
// attribute order, and the same tree must always give the same text.
class PagesAnnotationsScript
{
public:
    // The script text of the tree, always ending in ";". The tree itself is
    // never changed.
    static QString scriptOf(const QDomElement &pagesAnnos);
    // The inner arrays of scriptOf, one per page; none when no page has an
    // annotation.
    static QStringList pageScripts(const QDomElement &pagesAnnos);

private:
    static QString scriptOfNode(const QDomNode &node);
    static QString scriptOfChildren(const QDomElement &element);
    static QString scriptOfAttributes(const QDomElement &element);
    static QString listHolderScript(const QDomElement &element);
};
