#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Inputs a hostile sender would craft, made small at run time instead of
// being committed: each is a few bytes of pattern repeated.
class HostileInputs
{
public:
    struct Case
    {
        const char *what;
        QByteArray data;
    };

    // `depth` elements named `name`, each inside the one before, closed again.
    static QByteArray nestedXml(int depth, const QByteArray &name = "a", const QByteArray &head = QByteArray(),
                                const QByteArray &tail = QByteArray());
    // `count` start tags, never closed.
    static QByteArray unclosedXml(int count, const QByteArray &head = QByteArray());
    // Entities that expand a billion times over (ten levels of ten).
    static QByteArray billionLaughs(const QByteArray &root);
    // An XML property list of `depth` nested arrays.
    static QByteArray nestedXmlPlist(int depth);
    // A binary property list of `depth` nested arrays.
    static QByteArray nestedBinaryPlist(int depth);
    // A binary property list of `levels` arrays, each holding the next one
    // twice: a tree of 2^levels leaves from a few hundred bytes.
    static QByteArray sharedBinaryPlist(int levels);

    // A two-page PDF whose outline has `levels` levels of `width` entries
    // each, every entry of a level holding the whole next level as its
    // children and opening page 1. With a width of 2 the levels share their
    // children: read as a tree the outline has 2^levels entries.
    static QByteArray deepOutlinePdf(int levels, int width);

    // The XML cases every reader of XML from outside must refuse, around an
    // element named `root` (the reader's own document element), with
    // `head` before it (a declaration, say).
    static QList<Case> hostileXml(const QByteArray &root, const QByteArray &head = QByteArray());
    // The same for property lists: XML and binary.
    static QList<Case> hostilePlists();
};
