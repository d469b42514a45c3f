/*
 * Hosts an online gallery in a web view, or shows a notice naming the setting when no address is
 * configured. The view is served by a bridge object that the factory makes; onOnlineRefresh()
 * replaces it with a new one for the same view, loads the address and reports the change through
 * bridgeChanged. The pane owns the current bridge and deletes it itself.
 */
#include "ui/galleries/GalleryPane.h"

#include "core/AppStrings.h"
#include "platform/UserDefaults.h"
#include "ui/controls/LogAlert.h"
#include "ui/galleries/JSWebView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {
QString text(const QString &english)
{
    return loadAppString(QStringLiteral("OnlineWebV-") + english, english);
}
} // namespace

GalleryPane::GalleryPane(const QString &addressKey, const QString &itemWord, BridgeFactory factory, QWidget *parent)
    : QWidget(parent)
    , m_address(addressOf(addressKey))
    , m_itemWord(itemWord)
    , m_factory(std::move(factory))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_buttons = new QWidget;
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(8, 4, 8, 8);
    if (!isConfigured()) {
        auto *notice = new QLabel(text(QStringLiteral("No online gallery is configured.")) + QStringLiteral("\n")
                                  + text(QStringLiteral("Set its address in the setting \"%1\".")).arg(addressKey));
        notice->setObjectName(QStringLiteral("lblNoGallery"));
        notice->setAlignment(Qt::AlignCenter);
        notice->setWordWrap(true);
        layout->addWidget(notice, 1);
    } else {
        m_webView = new QWebEngineView;
        m_webView->setObjectName(QStringLiteral("iWebView"));
        // The page's menu offers Copy of a selection, and nothing else.
        m_webView->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_webView, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
            if (!m_webView->hasSelection())
                return;
            // popup() returns at once, so the menu lives on the heap and deletes itself on
            // closing.
            auto *menu = new QMenu(m_webView);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->addAction(m_webView->pageAction(QWebEnginePage::Copy));
            menu->popup(m_webView->mapToGlobal(at));
        });
        layout->addWidget(m_webView, 1);
        auto *refresh = new QPushButton(text(QStringLiteral("Refresh")));
        refresh->setObjectName(QStringLiteral("btnOnlineRefresh"));
        auto *clear = new QPushButton(text(QStringLiteral("Clear cache")));
        clear->setObjectName(QStringLiteral("btnClearCache"));
        connect(refresh, &QPushButton::clicked, this, &GalleryPane::onOnlineRefresh);
        connect(clear, &QPushButton::clicked, this, &GalleryPane::onClearCache);
        buttons->addWidget(refresh);
        buttons->addWidget(clear);
    }
    // Refresh and Clear cache stay left of the stretch; buttons added later by addButton() land
    // right of it.
    buttons->addStretch();
    layout->addWidget(m_buttons);
    // With an address set, the first bridge is made here, so its bridgeChanged is sent before a
    // caller can connect to the signal.
    onOnlineRefresh();
}

GalleryPane::~GalleryPane()
{
    // The bridge goes before the view: a page that goes with its view still
    // answers the scripts it was running, and nothing may take those answers.
    delete m_bridge;
}

// Spaces around the setting are cut off, so a value made of spaces gives an empty string.
QString GalleryPane::addressOf(const QString &addressKey)
{
    return UserDefaults::standard().value(addressKey).toString().trimmed();
}

QPushButton *GalleryPane::addButton(const QString &title, const QString &objectName)
{
    auto *button = new QPushButton(title);
    button->setObjectName(objectName);
    m_buttons->layout()->addWidget(button);
    return button;
}

void GalleryPane::onOnlineRefresh()
{
    if (!isConfigured())
        return;
    // The running load is stopped before the bridge changes. The new bridge starts loading while
    // the old one still exists, and m_bridge is switched over before the deletion, so it does not
    // point at a deleted object. The factory has to return an object, as it is used at once.
    m_webView->stop();
    JSWebView *old = m_bridge;
    m_bridge = m_factory(m_webView, this);
    m_bridge->loadWeb(m_address);
    delete old;
    // Sent last: the old bridge is already gone, so receivers have to drop their pointers to it
    // without using them.
    emit bridgeChanged(m_bridge);
}

void GalleryPane::onClearCache()
{
    if (!m_bridge)
        return;
    if (m_bridge->ClearCache())
        LogAlert::showOKAlert(text(QStringLiteral("Clear cache completely!")),
                              text(QStringLiteral("You can update the %1 right now!")).arg(m_itemWord));
    else
        LogAlert::showOKAlert(text(QStringLiteral("Clear cache failed!")),
                              text(QStringLiteral("The download process or the files or directories are occupied.")));
}
