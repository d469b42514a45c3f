#pragma once

#include <QByteArray>
#include <QStringList>

// The one message a starting instance sends to the running one: the files it
// was asked to open. "SVIM", a 32-bit big-endian payload length, then the
// payload: the paths in UTF-8, each ended by a zero byte (no path holds one).
// The running instance answers with the single byte kAcknowledge.
class InstanceMessage
{
public:
    static constexpr qsizetype kHeaderBytes = 8;
    // More than any real list of files: a bigger message is refused, so a
    // peer cannot make the running instance hold more than this.
    static constexpr qsizetype kMaxPayloadBytes = 1024 * 1024;
    static constexpr char kAcknowledge = '\x06';

    enum class Decoded { NeedMore, Complete, Invalid };

    // The message for `paths`; empty when it would exceed the size cap.
    static QByteArray encode(const QStringList &paths);
    // Reads the message in `bytes`, all that the peer sent so far. Invalid for
    // a wrong start, a length over the cap, text that is not UTF-8, an empty
    // path, a path without its ending zero or bytes after the message.
    static Decoded decode(const QByteArray &bytes, QStringList *paths);
};
