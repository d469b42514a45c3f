#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

// Reads XML into a QDomDocument: strictly first, and when that fails once
// more with libxml2's recovery, which repairs what it can (unclosed tags,
// stray "&"). Files written by other programs and by hand are often slightly
// broken; they should still open. Neither path ever loads a DTD or an
// external entity, nor touches the network: an entity naming a file stays an
// unresolved reference.
//
// Every text is held to XmlBounds first (nesting, size, declared entities):
// past them it is refused unread, so no tree is ever built from it.
class XmlReader
{
public:
    enum class Path {
        Failed,    // neither reading gave a document
        Strict,    // the text is well-formed
        Recovered, // the text was repaired; parts of it may be missing
        Refused,   // the text is beyond XmlBounds: not read at all
    };
    enum class Repair {
        Allowed, // broken text is repaired where it can be
        Never,   // only well-formed text gives a document
    };

    struct Result
    {
        QDomDocument document;
        Path path = Path::Failed;
        // Why the strict reading failed (set for Recovered and Failed), with
        // the recovery's reason appended for Failed; why the text was refused.
        QString errorText;

        bool ok() const { return path == Path::Strict || path == Path::Recovered; }
    };

    // Bytes as stored: the encoding comes from the XML declaration (UTF-8 without one).
    static Result fromData(const QByteArray &data, Repair repair = Repair::Allowed);
    // Text already decoded: any encoding in its declaration is ignored.
    static Result fromText(const QString &text, Repair repair = Repair::Allowed);
    static Result fromFile(const QString &path, Repair repair = Repair::Allowed);

private:
    static Result read(const QByteArray &data, const char *forcedEncoding, Repair repair);
};
