#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// What a "Range" field asks of a file of a known size. Only one range of
// bytes is served: several ranges, another unit or a text we cannot read mean
// the whole file. "N" alone reads as "N-".
struct ByteRange
{
    enum Kind {
        Whole,         // answer with the whole file (200)
        Partial,       // answer with bytes start .. start + length - 1 (206)
        Unsatisfiable, // nothing of the file fits (416)
    };

    Kind kind = Whole;
    qint64 start = 0;
    qint64 length = 0;
    // The range names its last byte or a suffix length ("N-M" or "-S" with a
    // non-zero number after the dash): such a client fetches explicit pieces.
    bool namesEnd = false;

    static ByteRange parseRangeRequest(QByteArrayView field, qint64 size);
};
