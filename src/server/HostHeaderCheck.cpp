/*
 * Compares a Host value with the server's own names after cutting the port off its end.
 */
#include "server/HostHeaderCheck.h"

#include <QByteArray>

bool HostHeaderCheck::namesServer(QByteArrayView host, quint16 port, const QStringList &otherHosts)
{
    const QString text = QString::fromLatin1(host.toByteArray().trimmed());
    const QString suffix = QLatin1Char(':') + QString::number(port);
    // The port is required: for 8080, "localhost:8080" goes on, while "localhost" and
    // "localhost:18080" fail, the latter because the suffix includes the colon.
    if (!text.endsWith(suffix))
        return false;
    const QString name = text.chopped(suffix.size());
    const QStringList ours = QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("localhost"),
                                         QStringLiteral("[::1]")} +
                             otherHosts;
    return ours.contains(name, Qt::CaseInsensitive);
}
