#pragma once

#include "server/HTTPResponse.h"

#include <microhttpd.h>

// Hands one of our responses to the HTTP engine: a file body goes out with
// sendfile() from an open descriptor, a body in memory without a copy, and
// the head of a HEAD or 304 answer with the body's length but no body.
class ResponseSender
{
public:
    // Queues `response` on `connection`; `headOnly` for the answer to HEAD.
    // A file that cannot be opened any more is answered with 404.
    static MHD_Result send(MHD_Connection *connection, const HTTPResponse &response, bool headOnly);
};
