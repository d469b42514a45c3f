#pragma once

#include <QByteArray>

#include <optional>

// gzip streams (RFC 1952) in memory, for the formats and transfers that carry
// compressed data.
class Gzip
{
public:
    // A gzip stream of `data`; level 0 (store) to 9 (smallest), -1 for zlib's default.
    static QByteArray compress(const QByteArray &data, int level = -1);
    // The data of a gzip stream; several concatenated members are joined, as gunzip
    // does. Nothing for a damaged or truncated stream, or when the result would grow
    // past `maxBytes` (0: no cap), so untrusted input cannot exhaust memory.
    static std::optional<QByteArray> expand(const QByteArray &data, qint64 maxBytes = 0);
};
