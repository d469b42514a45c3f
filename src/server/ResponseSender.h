#pragma once

#include "server/HTTPResponse.h"

#include <microhttpd.h>

// Hands one of our responses to the HTTP engine: a file body goes out with
// sendfile() from its open descriptor, which the engine closes when done, a
// body in memory without a copy, and the head of a HEAD or 304 answer with
// the body's length but no body.
class ResponseSender
{
public:
    // Queues `response` on `connection`, taking its file; `headOnly` for the
    // answer to HEAD.
    static MHD_Result send(MHD_Connection *connection, HTTPResponse &response, bool headOnly);
};
