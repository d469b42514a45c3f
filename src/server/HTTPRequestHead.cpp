/*
 * Looks up header fields by name; field() joins what values() finds, so repeated values "a" and
 * "b" give "a, b".
 */
#include "server/HTTPRequestHead.h"

QList<QByteArray> HTTPRequestHead::values(QByteArrayView name) const
{
    QList<QByteArray> found;
    for (const auto &[fieldName, value] : fields) {
        if (QByteArrayView(fieldName).compare(name, Qt::CaseInsensitive) == 0)
            found.append(value);
    }
    return found;
}

std::optional<QByteArray> HTTPRequestHead::field(QByteArrayView name) const
{
    const QList<QByteArray> found = values(name);
    // A field sent with an empty value is still present and gives an empty string.
    if (found.isEmpty())
        return std::nullopt;
    return found.join(", ");
}
