/*
 * Turns a parsed request into a response for one file below the document root. The file is opened
 * once, and its tag, headers and body all come from that open file. A matching validator gives
 * 304, then a usable range gives 206 or 416, and otherwise the whole file is sent, gzipped when
 * the client accepts it and it pays. The root is shared between threads under a mutex, while each
 * request keeps its own reference to it.
 */
#include "server/FileResponder.h"

#include "server/AcceptEncoding.h"
#include "server/ByteRange.h"
#include "server/ConditionalRequest.h"
#include "server/ContentTypes.h"
#include "server/HttpDate.h"

#include <QFileInfo>

#include <utility>

void FileResponder::setDocumentRoot(std::shared_ptr<const DocumentRoot> root)
{
    const std::lock_guard lock(m_rootMutex);
    m_root = std::move(root);
}

std::shared_ptr<const DocumentRoot> FileResponder::currentRoot()
{
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(m_rootMutex);
    // At most one check per interval. The next time is set before the check, so a folder that is
    // gone is not tried again on every request; until it can be reopened, the old root stays in
    // use.
    if (m_root && now >= m_nextRootCheck) {
        m_nextRootCheck = now + rootCheckInterval;
        if (!m_root->isStillInPlace()) {
            // Opened from the path as given, so a folder deleted and made anew under the same name
            // is picked up without a new setDocumentRoot().
            auto reopened = std::make_shared<const DocumentRoot>(m_root->folder());
            if (reopened->isOpen())
                m_root = std::move(reopened);
        }
    }
    return m_root;
}

HTTPResponse FileResponder::respond(const HTTPRequestHead &request, bool loopbackPeer, bool &isSafari)
{
    // This reference keeps the root and its open folder alive even if another thread replaces it
    // during the request.
    const auto root = currentRoot();
    auto file = root ? root->open(request.target, loopbackPeer) : std::nullopt;
    if (!file)
        return HTTPResponse(404);
    const QByteArray etag = m_tags.tagFor(file->file, file->version);
    if (etag.isEmpty())
        return HTTPResponse(404);

    if (ConditionalRequest::isNotModified(request.field("If-None-Match"), request.field("If-Modified-Since"), etag,
                                          file->version.modified)) {
        // The body is never sent; its length is the "Content-Length" a 200 would have.
        HTTPResponse response(304);
        addFileFields(response, *file, etag);
        setWholeBody(response, request, *file);
        return response;
    }
    // When no range response results, the descriptor has not been moved out of the file, so the
    // whole-file path below can still use it. When one does, only the name and version are needed
    // for the fields.
    if (auto ranged = rangeResponse(request, *file, etag, isSafari)) {
        addFileFields(*ranged, *file, etag);
        return std::move(*ranged);
    }

    HTTPResponse response(200);
    response.addField("Accept-Ranges", "bytes");
    addFileFields(response, *file, etag);
    if (setWholeBody(response, request, *file))
        response.addField("Content-Encoding", "gzip");
    return response;
}

std::optional<HTTPResponse> FileResponder::rangeResponse(const HTTPRequestHead &request, ServedFile &file,
                                                         const QByteArray &etag, bool &isSafari)
{
    const auto field = request.field("Range");
    if (!field)
        return std::nullopt;
    // A range of an older version of the file would splice two versions together.
    if (!ConditionalRequest::rangeStillValid(request.field("If-Range"), etag, file.version.modified))
        return std::nullopt;
    const qint64 size = file.version.size;
    const ByteRange range = ByteRange::parseRangeRequest(*field, size);
    if (range.kind == ByteRange::Whole)
        return std::nullopt;
    const QByteArray total = QByteArray::number(size);
    if (range.kind == ByteRange::Unsatisfiable) {
        HTTPResponse response(416);
        response.addField("Content-Range", "bytes */" + total);
        return response;
    }
    // A range with an explicit end marks the client, and nothing here resets the flag. The
    // caller's variable thus carries it on to later calls that pass the same one.
    if (range.namesEnd)
        isSafari = true;
    // Unmarked clients get at most openRangeBytes and have to ask again for the rest;
    // Content-Range tells them where this part ends.
    const qint64 length = isSafari ? range.length : qMin(range.length, openRangeBytes);
    HTTPResponse response(206);
    response.addField("Accept-Ranges", "bytes");
    // The last position is inclusive: start 200 and length 300 of a 1000-byte file give "bytes
    // 200-499/1000".
    response.addField("Content-Range", "bytes " + QByteArray::number(range.start) + '-' +
                                           QByteArray::number(range.start + length - 1) + '/' + total);
    response.setFileBody(std::move(file.file), range.start, length);
    return response;
}

// True when the body is gzip, which the caller must then declare in Content-Encoding. Otherwise
// the descriptor may be moved into the response, so the file must not be read through it
// afterwards.
bool FileResponder::setWholeBody(HTTPResponse &response, const HTTPRequestHead &request, ServedFile &file)
{
    const auto encodings = request.field("Accept-Encoding");
    const auto gzip = encodings && AcceptEncoding::acceptsGzip(*encodings)
                          ? m_compressed.compressed(file.file, file.version)
                          : std::nullopt;
    if (gzip) {
        response.setBody(*gzip);
        return true;
    }
    // Only a body that is sent is worth reading.
    const bool sent = response.status() == 200 && request.method != "HEAD";
    if (auto whole = sent ? m_wholeFiles.read(file) : std::nullopt)
        response.setBody(whole->bytes, std::move(whole->hold));
    else
        response.setFileBody(std::move(file.file), 0, file.version.size);
    return false;
}

void FileResponder::addFileFields(HTTPResponse &response, const ServedFile &file, const QByteArray &etag)
{
    response.addField("Content-Type", ContentTypes::convertContentType(QFileInfo(file.name).suffix()));
    response.addField("ETag", etag);
    response.addField("Last-Modified", HttpDate::format(file.version.modified));
    // Sent with plain bodies too, since a shared cache must not give one client's encoding to
    // another that cannot read it.
    response.addField("Vary", "Accept-Encoding");
}
