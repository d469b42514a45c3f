/*
 * Parses an address and lets it through only when its scheme is listed and the part that scheme
 * needs is present.
 */
#include "pages/LinkAddress.h"

#include <QStringList>
#include <QUrl>

QString LinkAddress::checked(const QString &address)
{
    static const QStringList webSchemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp")};
    static const QStringList otherSchemes = {QStringLiteral("mailto"), QStringLiteral("tel")};

    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid())
        return QString();
    const QString scheme = url.scheme().toLower();
    // "http:page" parses but has no host, so it is refused; so is a bare "mailto:", for its empty
    // path.
    const bool web = webSchemes.contains(scheme) && !url.host().isEmpty();
    if (!web && !(otherSchemes.contains(scheme) && !url.path().isEmpty()))
        return QString();
    return QString::fromLatin1(url.toEncoded());
}
