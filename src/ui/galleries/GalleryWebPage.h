#pragma once

#include <QUrl>
#include <QWebEnginePage>

// A gallery page that stays on its gallery: navigation inside the frame is
// allowed only to the gallery's own address (any query) and never by a
// clicked link; a page asking for a new window gets one that is never shown
// and goes nowhere. Nothing leaves for the browser.
class GalleryWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit GalleryWebPage(const QUrl &gallery, QObject *parent = nullptr);

    // The gallery address without its query.
    static bool isGalleryAddress(const QUrl &gallery, const QUrl &url);

signals:
    // An allowed navigation began: the page's flags start again.
    void galleryNavigation();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    QUrl m_gallery;
};
