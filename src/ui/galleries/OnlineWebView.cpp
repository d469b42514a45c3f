/*
 * Builds a modal-style gallery dialog around one GalleryPane and turns an item applied in the page
 * into the dialog's result. The window ID decides between scenes and backgrounds: it picks the
 * address setting, the texts and the bridge class that the factory handed to the pane creates.
 * Each bridge the pane announces is connected, so that applying an item stores its index and
 * closes the window.
 */
#include "ui/galleries/OnlineWebView.h"

#include "core/AppStrings.h"
#include "ui/galleries/BGWebView.h"
#include "ui/galleries/GalleryPane.h"
#include "ui/galleries/SCWebView.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString onlineWebViewText(const QString &english)
{
    // The English text is both the end of the key and the default, so "Cancel" is looked up as
    // "OnlineWebV-Cancel".
    return loadAppString(QStringLiteral("OnlineWebV-") + english, english);
}
} // namespace

OnlineWebView::OnlineWebView(const QString &windowID, QWidget *parent)
    : QDialog(parent)
    , m_windowID(windowID)
{
    setObjectName(QStringLiteral("OnlineWebView"));
    setWindowTitle(onlineWebViewText(QStringLiteral("Online %1")).arg(loadAppString(windowID, windowID)));
    resize(900, 600);
    const bool scenes = isSceneGallery();
    m_pane = new GalleryPane(scenes ? QStringLiteral("OnlineSceneURL") : QStringLiteral("OnlineBackgroundURL"),
                             scenes ? onlineWebViewText(QStringLiteral("scenes")) : onlineWebViewText(QStringLiteral("background files")),
                             [scenes](QWebEngineView *view, QObject *parent) -> JSWebView * {
                                 // The flag is captured by value, so the pane can call this
                                 // factory after the constructor has returned.
                                 if (scenes)
                                     return new SCWebView(view, parent);
                                 return new BGWebView(view, parent);
                             });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pane);
    auto *cancel = m_pane->addButton(onlineWebViewText(QStringLiteral("Cancel")), QStringLiteral("btnCacnel"));
    connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
    const auto follow = [this](JSWebView *bridge) {
        connect(static_cast<ItemGalleryView *>(bridge), &ItemGalleryView::itemApplied, this, [this](int index) {
            // Stored before done(), because a caller reads the index as soon as the dialog has
            // ended.
            m_selectedIndex = index;
            done(1);
        });
    };
    // The pane may already hold a bridge from its own construction, whose signal came too early
    // for this connection; that one is followed directly below.
    connect(m_pane, &GalleryPane::bridgeChanged, this, follow);
    if (m_pane->bridge())
        follow(m_pane->bridge());
}

bool OnlineWebView::isSceneGallery() const
{
    // Any other ID counts as the background gallery.
    return m_windowID == QLatin1String("scene");
}

ItemGalleryView *OnlineWebView::itemView() const
{
    return static_cast<ItemGalleryView *>(m_pane->bridge());
}

BGWebView *OnlineWebView::bgView() const
{
    // static_cast checks nothing at run time, so the window ID has to rule out the wrong class
    // first.
    return isSceneGallery() ? nullptr : static_cast<BGWebView *>(m_pane->bridge());
}

SCWebView *OnlineWebView::scView() const
{
    return isSceneGallery() ? static_cast<SCWebView *>(m_pane->bridge()) : nullptr;
}
