#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include <optional>

// Dates in HTTP header fields. We write the IMF-fixdate form
// ("Sun, 06 Nov 1994 08:49:37 GMT") and read it, the obsolete RFC 850 form
// ("Sunday, 06-Nov-94 08:49:37 GMT") and the asctime form
// ("Sun Nov  6 08:49:37 1994"), which older clients still send back.
class HttpDate
{
public:
    // The IMF-fixdate text of `time` in UTC, whole seconds.
    static QByteArray format(const QDateTime &time);
    // The UTC time of a text in any of the three forms; nothing for anything else.
    static std::optional<QDateTime> parse(QByteArrayView text);
};
