/*
 * Splits the field at commas into codings and at semicolons into their parameters, then lets a
 * named gzip decide before "*".
 */
#include "server/AcceptEncoding.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace {
// The "q" parameter of one list element; 1 when absent, 0 when unreadable.
double quality(const QList<QByteArray> &parameters)
{
    for (const QByteArray &parameter : parameters) {
        const QByteArray text = parameter.trimmed();
        if (text.size() > 2 && (text.startsWith("q=") || text.startsWith("Q="))) {
            bool ok = false;
            const double q = text.mid(2).toDouble(&ok);
            return ok ? q : 0.0;
        }
    }
    return 1.0;
}
} // namespace

bool AcceptEncoding::acceptsGzip(QByteArrayView field)
{
    std::optional<double> gzip;
    std::optional<double> any;
    for (const QByteArray &element : field.toByteArray().split(',')) {
        QList<QByteArray> parts = element.split(';');
        const QByteArray coding = parts.takeFirst().trimmed().toLower();
        // The higher quality of the two names counts: "gzip;q=0, x-gzip" ends at 1 and is
        // accepted.
        if (coding == "gzip" || coding == "x-gzip")
            gzip = qMax(gzip.value_or(0.0), quality(parts));
        else if (coding == "*")
            any = quality(parts);
    }
    // An explicit refusal outranks the wildcard, so "gzip;q=0, *" gives false. An empty field
    // names neither and gives false too.
    if (gzip)
        return *gzip > 0.0;
    return any && *any > 0.0;
}
