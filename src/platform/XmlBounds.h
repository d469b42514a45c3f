#pragma once

#include <QByteArray>
#include <QString>

// The limits every XML text from outside the program must keep before a tree
// is built from it: DOM and property-list parsers recurse over the nesting
// (building and freeing alike), so a file nested 200,000 deep exhausts the
// stack, and building such a tree takes time that grows steeply with depth.
//
// Two linear passes, neither building anything: one over the markup that
// needs no well-formed text and counts more rather than less where the text
// is broken, so it also bounds what a lenient parser (libplist, the repair)
// makes of it; and one with Qt's stream reader, which decodes exactly as the
// DOM will (byte-order marks, declared encodings). Comments, CDATA sections
// and instructions are skipped. A document type with a subset of its own is
// refused: none of our files has one, and the entities declared there are
// how small files become huge.
class XmlBounds
{
public:
    // Deeper than any file the program reads or writes (an outline nests two
    // elements a level); shallow enough for every recursive walk over the tree.
    static constexpr int maxDepth = 256;
    static constexpr qint64 maxBytes = qint64(64) << 20;

    // Why the text is refused, or an empty string when it keeps the limits.
    static QString refusal(const QByteArray &data);
    static QString refusal(const QString &text);

    static QString tooLargeText(qint64 size);
};
