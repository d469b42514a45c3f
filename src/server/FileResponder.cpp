#include "server/FileResponder.h"

#include "server/AcceptEncoding.h"
#include "server/ByteRange.h"
#include "server/ConditionalRequest.h"
#include "server/ContentTypes.h"
#include "server/FileVersion.h"
#include "server/HttpDate.h"
#include "server/ServedPath.h"

#include <QFileInfo>

void FileResponder::setCanonicalRoot(const QString &canonicalRoot)
{
    const std::lock_guard lock(m_rootMutex);
    m_root = canonicalRoot;
}

QString FileResponder::canonicalRoot() const
{
    const std::lock_guard lock(m_rootMutex);
    return m_root;
}

HTTPResponse FileResponder::respond(const HTTPRequestHead &request, bool loopbackPeer, bool &isSafari)
{
    const auto path = ServedPath::resolve(canonicalRoot(), request.target, loopbackPeer);
    if (!path)
        return HTTPResponse(404);
    const auto version = FileVersion::of(*path);
    if (!version)
        return HTTPResponse(404);
    const qint64 size = version->size;
    const QDateTime &modified = version->modified;
    const QByteArray etag = m_tags.tagFor(*path, size, modified);
    if (etag.isEmpty())
        return HTTPResponse(404);

    if (ConditionalRequest::isNotModified(request.field("If-None-Match"), request.field("If-Modified-Since"), etag,
                                          modified)) {
        // The body is never sent; its length is the "Content-Length" a 200 would have.
        HTTPResponse response(304);
        addFileFields(response, *path, etag, modified);
        setWholeBody(response, request, *path, size, modified);
        return response;
    }
    if (auto ranged = rangeResponse(request, *path, size, etag, modified, isSafari)) {
        addFileFields(*ranged, *path, etag, modified);
        return *ranged;
    }

    HTTPResponse response(200);
    response.addField("Accept-Ranges", "bytes");
    addFileFields(response, *path, etag, modified);
    if (setWholeBody(response, request, *path, size, modified))
        response.addField("Content-Encoding", "gzip");
    return response;
}

std::optional<HTTPResponse> FileResponder::rangeResponse(const HTTPRequestHead &request, const QString &path,
                                                         qint64 size, const QByteArray &etag,
                                                         const QDateTime &modified, bool &isSafari)
{
    const auto field = request.field("Range");
    if (!field)
        return std::nullopt;
    // A range of an older version of the file would splice two versions together.
    if (!ConditionalRequest::rangeStillValid(request.field("If-Range"), etag, modified))
        return std::nullopt;
    const ByteRange range = ByteRange::parseRangeRequest(*field, size);
    if (range.kind == ByteRange::Whole)
        return std::nullopt;
    const QByteArray total = QByteArray::number(size);
    if (range.kind == ByteRange::Unsatisfiable) {
        HTTPResponse response(416);
        response.addField("Content-Range", "bytes */" + total);
        return response;
    }
    if (range.namesEnd)
        isSafari = true;
    const qint64 length = isSafari ? range.length : qMin(range.length, openRangeBytes);
    HTTPResponse response(206);
    response.addField("Accept-Ranges", "bytes");
    response.addField("Content-Range", "bytes " + QByteArray::number(range.start) + '-' +
                                           QByteArray::number(range.start + length - 1) + '/' + total);
    response.setFileBody(path, range.start, length);
    return response;
}

bool FileResponder::setWholeBody(HTTPResponse &response, const HTTPRequestHead &request, const QString &path,
                                 qint64 size, const QDateTime &modified)
{
    const auto encodings = request.field("Accept-Encoding");
    const auto gzip = encodings && AcceptEncoding::acceptsGzip(*encodings)
                          ? m_compressed.compressed(path, size, modified)
                          : std::nullopt;
    if (gzip)
        response.setBody(*gzip);
    else
        response.setFileBody(path, 0, size);
    return gzip.has_value();
}

void FileResponder::addFileFields(HTTPResponse &response, const QString &path, const QByteArray &etag,
                                  const QDateTime &modified)
{
    response.addField("Content-Type", ContentTypes::convertContentType(QFileInfo(path).suffix()));
    response.addField("ETag", etag);
    response.addField("Last-Modified", HttpDate::format(modified));
    response.addField("Vary", "Accept-Encoding");
}
