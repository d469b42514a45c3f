#include "server/ResponseSender.h"

namespace {
// The body of a head-only answer: announced, never read.
ssize_t neverRead(void *, uint64_t, char *, size_t)
{
    return MHD_CONTENT_READER_END_WITH_ERROR;
}

// A memory body and what it holds, for as long as the engine sends it.
struct SentBytes
{
    QByteArray bytes;
    std::shared_ptr<const void> hold;
};

void releaseBytes(void *sent)
{
    delete static_cast<SentBytes *>(sent);
}

MHD_Response *fileBody(HTTPResponse &response)
{
    FileDescriptor file = response.takeFile();
    MHD_Response *body = MHD_create_response_from_fd_at_offset64(uint64_t(response.bodyLength()), file.get(),
                                                                 uint64_t(response.fileOffset()));
    // The engine closes the descriptor with the response.
    if (body)
        file.release();
    return body;
}

MHD_Response *memoryBody(const HTTPResponse &response)
{
    if (response.body().isEmpty())
        return MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
    // A shared copy (the compressed cache keeps the same bytes) lives as long as the engine sends it.
    auto *sent = new SentBytes{response.body(), response.bodyHold()};
    MHD_Response *body = MHD_create_response_from_buffer_with_free_callback_cls(
        size_t(sent->bytes.size()), const_cast<char *>(sent->bytes.constData()), releaseBytes, sent);
    if (!body)
        delete sent;
    return body;
}

MHD_Response *body(HTTPResponse &response, bool headOnly)
{
    if (headOnly || response.status() == 304)
        return MHD_create_response_from_callback(uint64_t(response.bodyLength()), 4096, neverRead, nullptr, nullptr);
    if (response.hasFileBody())
        return fileBody(response);
    return memoryBody(response);
}
} // namespace

MHD_Result ResponseSender::send(MHD_Connection *connection, HTTPResponse &response, bool headOnly)
{
    MHD_Response *sent = body(response, headOnly);
    if (!sent)
        return MHD_NO;
    for (const auto &[name, value] : response.fields())
        MHD_add_response_header(sent, name.constData(), value.constData());
    const MHD_Result queued = MHD_queue_response(connection, unsigned(response.status()), sent);
    MHD_destroy_response(sent);
    return queued;
}
