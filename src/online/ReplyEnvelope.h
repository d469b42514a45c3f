#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

// The service's reply envelope: anything, then one
// <Package checksum="MD5">content</Package>, then anything. The content's
// text (CDATA or escaped) must hash to the checksum (letter case ignored)
// and parse as one XML element.
class ReplyEnvelope
{
public:
    enum class Outcome {
        Ok,
        NoPackage,        // no "</Package>" or more than one: worth another try
        PackageUnreadable,// the Package element itself does not parse
        ChecksumMismatch,
        InvalidContent,   // the checksum matches but the content is no XML element
    };
    struct Result
    {
        Outcome outcome = Outcome::NoPackage;
        QDomDocument content; // the parsed content when Ok
        QString errorText;    // the message for every other outcome
        QDomElement root() const { return content.documentElement(); }
    };
    static Result parse(const QByteArray &body);
    // The envelope of `content` (the service side, and tests): checksum in
    // lower case, content in a CDATA section.
    static QByteArray wrap(const QString &content);
};
