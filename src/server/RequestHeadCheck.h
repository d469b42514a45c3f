#pragma once

#include "server/HTTPRequestHead.h"

// The framing rules a request head must meet before anything of it is acted
// on, beyond what the HTTP engine checks itself: a method and field names
// that are tokens, a target without blanks or control bytes, and a body
// length that can be read one way only and that we are willing to read.
class RequestHeadCheck
{
public:
    // Bodies are read (and dropped) up to this size.
    static constexpr qint64 maxBodyBytes = 1024 * 1024;

    // The status to refuse the request with before closing the connection:
    // 400 for a head that could be read two ways (a name that is no token,
    // blanks in the target, several different lengths, a transfer coding),
    // 413 for a body above maxBodyBytes; 0 when the head is fine.
    static int refusal(const HTTPRequestHead &head);
};
