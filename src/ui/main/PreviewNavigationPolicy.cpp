/*
 * Sorts an address into load, open in browser or refuse: the server check comes first, then the
 * web-site test, which also needs a user's click.
 */
#include "ui/main/PreviewNavigationPolicy.h"

bool PreviewNavigationPolicy::isServerAddress(const QUrl &url, int serverPort)
{
    // QUrl::port() gives -1 when none is written, so the port must stand in the address.
    return serverPort > 0 && url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1")
        && url.port() == serverPort && url.userInfo().isEmpty();
}

PreviewNavigationPolicy::Decision PreviewNavigationPolicy::decide(const QUrl &url, int serverPort, bool userClicked)
{
    if (!url.isValid())
        return Decision::Refuse;
    if (isServerAddress(url, serverPort))
        return Decision::Load;
    const QString scheme = url.scheme();
    const bool isWebSite = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    return isWebSite && userClicked ? Decision::OpenInBrowser : Decision::Refuse;
}
