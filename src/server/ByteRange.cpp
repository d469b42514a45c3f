/*
 * Sorts a range text into one of three answers: fields it cannot read give the default whole-file
 * result, readable ranges outside the file are unsatisfiable, and the rest become a start and a
 * length cut to the file's size.
 */
#include "server/ByteRange.h"

#include <QByteArray>

#include <optional>

namespace {
// A decimal number of digits only that fits in 63 bits.
std::optional<qint64> decimal(const QByteArray &text)
{
    // Eighteen digits stay below the 63-bit limit of about 9.22e18, so the conversion cannot
    // overflow; longer numbers are refused, even with leading zeros.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return text.toLongLong();
}

ByteRange partial(qint64 start, qint64 length, bool namesEnd)
{
    return {ByteRange::Partial, start, length, namesEnd};
}

ByteRange unsatisfiable()
{
    return {ByteRange::Unsatisfiable, 0, 0, false};
}
} // namespace

ByteRange ByteRange::parseRangeRequest(QByteArrayView field, qint64 size)
{
    const QByteArray text = field.toByteArray().trimmed();
    const qsizetype equals = text.indexOf('=');
    if (equals < 0 || text.left(equals).trimmed().toLower() != "bytes")
        return {};
    const QByteArray rangeText = text.mid(equals + 1).trimmed();
    if (rangeText.contains(','))
        return {};
    const qsizetype dash = rangeText.indexOf('-');
    if (dash < 0) {
        const auto first = decimal(rangeText);
        if (!first)
            return {};
        return *first < size ? partial(*first, size - *first, false) : unsatisfiable();
    }
    const QByteArray before = rangeText.left(dash).trimmed();
    const QByteArray after = rangeText.mid(dash + 1).trimmed();
    if (before.isEmpty()) {
        const auto suffix = decimal(after);
        if (!suffix)
            return {};
        if (*suffix == 0 || size == 0)
            return unsatisfiable();
        // "-500" of 1000 bytes starts at 500; of 200 bytes it covers the whole file from 0.
        const qint64 length = qMin(*suffix, size);
        return partial(size - length, length, true);
    }
    const auto first = decimal(before);
    if (!first)
        return {};
    if (after.isEmpty())
        return *first < size ? partial(*first, size - *first, false) : unsatisfiable();
    const auto last = decimal(after);
    if (!last)
        return {};
    if (*first > *last || *first >= size)
        return unsatisfiable();
    // Both ends are inclusive, hence the + 1: "900-2000" of 1000 bytes gives 999 - 900 + 1 = 100.
    // "0-0" gives one byte with namesEnd false.
    return partial(*first, qMin(*last, size - 1) - *first + 1, *last != 0);
}
