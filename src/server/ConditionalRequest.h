#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include <optional>

// The validator fields of a request against the file's ETag (quoted) and
// modification time.
class ConditionalRequest
{
public:
    // True when the client's copy is current: it sent at least one of
    // "If-None-Match" and "If-Modified-Since", and every one it sent matches.
    // A date matches when it names the modification time to the second; an
    // unreadable date never matches.
    static bool isNotModified(const std::optional<QByteArray> &ifNoneMatch,
                              const std::optional<QByteArray> &ifModifiedSince, const QByteArray &etag,
                              const QDateTime &lastModified);
    // True when "*" or any tag of the comma-separated list equals `etag`,
    // weak tags ("W/...") compared by their opaque part.
    static bool entityTagListMatches(QByteArrayView list, const QByteArray &etag);
    // True when a "Range" may be honoured: no "If-Range", or one that names
    // the current strong ETag or the exact modification date.
    static bool rangeStillValid(const std::optional<QByteArray> &ifRange, const QByteArray &etag,
                                const QDateTime &lastModified);
};
