#pragma once

#include <chrono>
#include <cstddef>

// How much each listening address of the preview server takes on.
struct ServerLimits
{
    // Connections from one client address; further ones are closed as soon
    // as they are accepted, so one address cannot crowd the others out.
    unsigned perAddressConnections = 128;
    // Connections in all.
    unsigned connections = 4096;
    // A connection that neither sends nor receives anything for this long is
    // closed: an idle keep-alive connection and a client stalled in the middle
    // of a request alike.
    std::chrono::seconds inactivityTimeout{30};
    // A request head must be complete this long after the connection opened
    // or the previous answer on it went out, however steadily its bytes come
    // (an idle keep-alive connection waits no longer for its next request).
    std::chrono::seconds requestHeadDeadline{20};
    // A longer request head is refused with 431.
    std::size_t maxRequestHeadBytes = 64 * 1024;
    // The memory of one connection: the longest request head, and room beside
    // it for the head of the answer, without which the engine could only drop
    // the connection.
    std::size_t connectionMemoryBytes = maxRequestHeadBytes + 16 * 1024;
    // Server threads, each with connections of its own.
    unsigned threads = 2;

    // Past this many open connections the oldest ones still waiting for a
    // request head are closed, so that there is always room for a new client.
    unsigned busyMark() const;

    // The limits on this machine: a thread per core (at least two), and no
    // more connections than half the open-file limit, which this raises to
    // its hard limit first.
    static ServerLimits forThisMachine();
};
