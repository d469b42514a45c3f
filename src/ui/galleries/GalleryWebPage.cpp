#include "ui/galleries/GalleryWebPage.h"

namespace {
// The page behind a new-window request: never shown, it takes no address
// and goes.
class IgnoredWindowPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &, NavigationType, bool) override
    {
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
    // The gallery's items are chosen by the clicks the bridge follows; a
    // clicked link goes nowhere.
    if (type != NavigationTypeLinkClicked && isGalleryAddress(m_gallery, url)) {
        emit galleryNavigation();
        return true;
    }
    return false;
}

QWebEnginePage *GalleryWebPage::createWindow(WebWindowType)
{
    return new IgnoredWindowPage(profile(), this);
}
