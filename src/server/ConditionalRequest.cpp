/*
 * Judges whether a client's stored copy or partial download still fits the current file, from
 * header values, the file's ETag and its modification time. Tags are compared as text, dates are
 * parsed and then compared by whole seconds. No state is kept between calls.
 */
#include "server/ConditionalRequest.h"

#include "server/HttpDate.h"

namespace {
// HTTP dates carry no fraction of a second while file times may, so 12:00:05.700 on disk has to
// equal 12:00:05 in a header.
bool sameSecond(const QDateTime &a, const QDateTime &b)
{
    return a.toSecsSinceEpoch() == b.toSecsSinceEpoch();
}

bool dateMatches(const QByteArray &field, const QDateTime &lastModified)
{
    const auto date = HttpDate::parse(field);
    return date && sameSecond(*date, lastModified);
}

// The opaque part of a tag: `"abc"` of both `"abc"` and `W/"abc"`.
QByteArrayView opaque(QByteArrayView tag)
{
    return tag.startsWith("W/") ? tag.sliced(2) : tag;
}
} // namespace

bool ConditionalRequest::isNotModified(const std::optional<QByteArray> &ifNoneMatch,
                                       const std::optional<QByteArray> &ifModifiedSince, const QByteArray &etag,
                                       const QDateTime &lastModified)
{
    if (!ifNoneMatch && !ifModifiedSince)
        return false;
    if (ifNoneMatch && !entityTagListMatches(*ifNoneMatch, etag))
        return false;
    return !ifModifiedSince || dateMatches(*ifModifiedSince, lastModified);
}

bool ConditionalRequest::entityTagListMatches(QByteArrayView list, const QByteArray &etag)
{
    if (list.trimmed() == "*")
        return true;
    const QByteArrayView wanted = opaque(etag);
    qsizetype i = 0;
    while (i < list.size()) {
        while (i < list.size() && (list[i] == ' ' || list[i] == '\t' || list[i] == ','))
            ++i;
        if (i >= list.size())
            break;
        const qsizetype begin = i;
        if (list.sliced(i).startsWith("W/"))
            i += 2;
        // A malformed item ends the search without a match; the tags before it have already been
        // compared.
        if (i >= list.size() || list[i] != '"')
            return false;
        // Looking for the closing quote, not the next comma, keeps a tag such as "a,b" whole.
        const qsizetype close = list.indexOf('"', i + 1);
        if (close < 0)
            return false;
        i = close + 1;
        if (opaque(list.sliced(begin, i - begin)) == wanted)
            return true;
    }
    return false;
}

bool ConditionalRequest::rangeStillValid(const std::optional<QByteArray> &ifRange, const QByteArray &etag,
                                         const QDateTime &lastModified)
{
    if (!ifRange)
        return true;
    const QByteArray value = ifRange->trimmed();
    // A weak tag starts with W, not a quote, so it goes to the date parser and is never compared
    // as a tag.
    if (value.startsWith('"'))
        return value == etag;
    return dateMatches(value, lastModified);
}
