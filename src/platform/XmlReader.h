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
class XmlReader
{
public:
    enum class Path {
        Failed,    // neither reading gave a document
        Strict,    // the text is well-formed
        Recovered, // the text was repaired; parts of it may be missing
    };

    struct Result
    {
        QDomDocument document;
        Path path = Path::Failed;
        // Why the strict reading failed (set for Recovered and Failed), with
        // the recovery's reason appended for Failed.
        QString errorText;

        bool ok() const { return path != Path::Failed; }
    };

    // Bytes as stored: the encoding comes from the XML declaration (UTF-8 without one).
    static Result fromData(const QByteArray &data);
    // Text already decoded: any encoding in its declaration is ignored.
    static Result fromText(const QString &text);
    static Result fromFile(const QString &path);

private:
    static Result read(const QByteArray &data, const char *forcedEncoding);
};
