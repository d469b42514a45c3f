#pragma once

#include <QByteArrayView>

// Reads an "Accept-Encoding" field.
class AcceptEncoding
{
public:
    // True when the client takes gzip: "gzip" (or "x-gzip") with a quality
    // above zero, or, when gzip is not named, "*" with a quality above zero.
    static bool acceptsGzip(QByteArrayView field);
};
