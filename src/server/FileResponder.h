#pragma once

#include "server/CompressedFileCache.h"
#include "server/DocumentRoot.h"
#include "server/EntityTagCache.h"
#include "server/HTTPRequestHead.h"
#include "server/HTTPResponse.h"
#include "server/WholeFileBodies.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

// Answers GET and HEAD of files below the served folder: validators and 304,
// single byte ranges (206, 416), gzip of whole files, small files from memory
// (WholeFileBodies) and otherwise the body as a file range that the kernel
// sends. respond() runs on several threads at once.
class FileResponder
{
public:
    // Open-ended ranges are answered this many bytes at a time until the
    // client has shown that it asks for explicit pieces.
    static constexpr qint64 openRangeBytes = 262144;

    // A served folder that another one has replaced (removed or renamed
    // and made anew, as a tool that rebuilds a book may do) is opened again
    // by its path when found; this often at most, so that requests need not
    // look at the folder's path each time.
    static constexpr std::chrono::milliseconds rootCheckInterval{1000};

    // The served folder (null: nothing is served); may change while
    // requests are answered, which keep the folder they started with.
    void setDocumentRoot(std::shared_ptr<const DocumentRoot> root);

    // `isSafari` is the connection's memory of a client that names range ends;
    // a range request that names one sets it.
    HTTPResponse respond(const HTTPRequestHead &request, bool loopbackPeer, bool &isSafari);

private:
    // The served folder, opened again first when it is due for a check and
    // has been replaced.
    std::shared_ptr<const DocumentRoot> currentRoot();
    // The 206 or 416 answer to a "Range" field; nothing when the whole file
    // goes out (and the file is still the caller's).
    static std::optional<HTTPResponse> rangeResponse(const HTTPRequestHead &request, ServedFile &file,
                                                     const QByteArray &etag, bool &isSafari);
    // Sets the body a 200 answer has: gzip when the client takes it and it
    // pays, the file's bytes or the file otherwise. True for gzip.
    bool setWholeBody(HTTPResponse &response, const HTTPRequestHead &request, ServedFile &file);
    // ETag, Last-Modified, Content-Type and Vary of a file answer.
    static void addFileFields(HTTPResponse &response, const ServedFile &file, const QByteArray &etag);

    std::mutex m_rootMutex;
    std::shared_ptr<const DocumentRoot> m_root;
    std::chrono::steady_clock::time_point m_nextRootCheck;
    EntityTagCache m_tags;
    CompressedFileCache m_compressed;
    WholeFileBodies m_wholeFiles;
};
