#pragma once

#include "server/HTTPRequestHead.h"

#include <QByteArray>

// Cuts one request off the front of the bytes a connection has received.
// The whole request (head and body) must be buffered before it counts as
// complete, so the limits below bound what a connection ever holds.
class HTTPRequestParser
{
public:
    static constexpr qsizetype maxHeadBytes = 64 * 1024;
    static constexpr qint64 maxBodyBytes = 1024 * 1024;

    struct Result
    {
        enum State { NeedMore, Complete, Failed };
        State state = NeedMore;
        HTTPRequestHead head;
        // Bytes of `buffer` that the complete request takes (head and body).
        qsizetype consumed = 0;
        // The status to answer before closing when Failed: 400 malformed,
        // 431 head too large, 413 body too large.
        int failureStatus = 0;
    };

    static Result parse(const QByteArray &buffer);
};
