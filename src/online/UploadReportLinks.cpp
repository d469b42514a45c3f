/*
 * Builds web addresses from built-in defaults that user settings can replace. shareAddress picks a
 * table row by site, lets setting() choose the host and puts the escaped book address into the
 * row's query.
 */
#include "online/UploadReportLinks.h"

#include "core/ProductIdentity.h"
#include "platform/UserDefaults.h"

namespace {
struct SharePage
{
    const char *settingName;
    const char *host;
    const char *pathAndQuery; // "%1": the escaped address
};

const SharePage &sharePage(UploadReportLinks::Site site)
{
    // Indexed by the Site value, so the rows must stay in the enum's order.
    static const SharePage pages[] = {
        {"more", "https://www.addthis.com", "/bookmark.php?v=15&winname=addthis&s=more&url=%1"},
        {"facebook", "https://www.facebook.com", "/sharer.php?u=%1"},
        {"twitter", "https://twitter.com", "/intent/tweet?source=webclient&text=%1"},
        {"google", "https://www.google.com", "/bookmarks/mark?op=edit&output=popup&bkmk=%1"},
    };
    return pages[site];
}

QString setting(const QString &key, const QString &fallback)
{
    QString value = UserDefaults::standard().value(key, fallback).toString().trimmed();
    // Trailing slashes go because the paths appended to a host begin with one.
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}
} // namespace

QUrl UploadReportLinks::shareAddress(const QString &bookAddress, Site site)
{
    const SharePage &page = sharePage(site);
    const QString host = setting(QStringLiteral("online/shareHost/") + QLatin1String(page.settingName),
                                 QLatin1String(page.host));
    // arg() binds to the path alone, so a "%1" in the host setting stays as it is. Escaping turns
    // "&" into "%26", which keeps the address one query value.
    return QUrl(host + QLatin1String(page.pathAndQuery)
                              .arg(QString::fromLatin1(QUrl::toPercentEncoding(bookAddress))),
                QUrl::StrictMode);
}

QUrl UploadReportLinks::embedDemoAddress()
{
    return QUrl(setting(QStringLiteral("online/embedDemoAddress"),
                        ProductIdentity::appWebsite() + QStringLiteral("/embed-example")));
}
