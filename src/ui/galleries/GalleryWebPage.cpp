#include "ui/galleries/GalleryWebPage.h"

#include <QDesktopServices>

namespace {
void openInBrowser(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        QDesktopServices::openUrl(url);
}

// The page behind a new-window request: never shown, it sends its first
// address to the browser and goes.
class OutwardPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        openInBrowser(url);
        deleteLater();
        return false;
    }
};
} // namespace

GalleryWebPage::GalleryWebPage(const QUrl &gallery, QObject *parent)
    : QWebEnginePage(parent)
    , m_gallery(gallery)
{
}

bool GalleryWebPage::isGalleryAddress(const QUrl &gallery, const QUrl &url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == gallery.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
}

bool GalleryWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return url.scheme() == QLatin1String("about") || isGalleryAddress(m_gallery, url);
    if (type != NavigationTypeLinkClicked && isGalleryAddress(m_gallery, url)) {
        emit galleryNavigation();
        return true;
    }
    if (type == NavigationTypeLinkClicked && !isGalleryAddress(m_gallery, url))
        openInBrowser(url);
    return false;
}

QWebEnginePage *GalleryWebPage::createWindow(WebWindowType)
{
    return new OutwardPage(profile(), this);
}
